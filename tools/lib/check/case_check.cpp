// Files the program asks for that are there only with other letter case (HK01_05.TGA for
// hk01_05.tga): Windows opens them, Linux does not.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/lib/check/frame_file.h"
#include "tools/lib/check/parts.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

// The parts of rel ("Data/hk01_05.tga") from index k on as they stand under at, each matched
// without regard to case (every folder that matches is tried), "" if they are not there.
std::string FoundUnder(const std::filesystem::path& at, const std::vector<std::string>& parts, size_t k) {
    namespace fs = std::filesystem;
    if (k == parts.size()) return ".";
    std::error_code ec;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        if (Lower(name) != Lower(parts[k])) continue;
        const std::string rest = FoundUnder(it->path(), parts, k + 1);
        if (!rest.empty()) return rest == "." ? name : name + "/" + rest;
    }
    return "";
}

}  // namespace

std::string FoundAs(const std::string& dir, const std::string& rel) {
    std::vector<std::string> parts;
    // UTF-8 names both ways, as the runtime's own calls take them (see files/regular_file.cpp).
    for (const std::filesystem::path& part : std::filesystem::u8path(rel)) parts.push_back(part.u8string());
    return FoundUnder(std::filesystem::u8path(dir), parts, 0);
}

void CheckLetterCase(const std::string& dir, Findings& out) {
    std::vector<Finding> missing;
    for (const Finding& f : out.list) {
        if (f.code == FindingCode::ScriptMissing || f.code == FindingCode::FrameMissingFile) missing.push_back(f);
    }
    for (const Finding& f : missing) {
        const std::string found = FoundAs(dir, f.file);
        if (found.empty() || found == f.file) continue;
        // The name alone when only the name differs: "found HK01_05.TGA".
        const size_t slash = f.file.rfind('/');
        const bool sameFolder = slash != std::string::npos && found.compare(0, slash + 1, f.file, 0, slash + 1) == 0;
        out.Add({f.file, 0, 0, Severity::Warning, FindingCode::CaseMismatch,
                 "found " + (sameFolder ? found.substr(slash + 1) : found) + ": Windows would load it, Linux does not (the program asks for " + f.file +
                     "; rename the file)",
                 ""});
    }
}
