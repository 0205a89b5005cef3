// The shipped scripts with a mistake made in them.
#include "shipped.h"

#include "support/support.h"

std::string Shipped(const char* file, const std::string& from, const std::string& to, bool every) {
    std::string s = ReadFile(SourcePath(std::string("assets/") + file));
    if (from.empty()) return s;
    // The position moves from line start to line start, so a from of 115,1 never matches inside a
    // line; without a match the text comes back unchanged.
    for (size_t at = 0; at < s.size();) {
        if (s.compare(at, from.size(), from) == 0) {
            s.replace(at, from.size(), to);
            if (!every) break;
        }
        const size_t end = s.find('\n', at);
        at = end == std::string::npos ? s.size() : end + 1;
    }
    return s;
}
