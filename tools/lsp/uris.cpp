// file:// URIs: percent-decoding in, percent-encoding out (RFC 3986's unreserved bytes and '/'
// kept), and the run folder a file belongs to.
#include "tools/lsp/uris.h"

#include <cctype>

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which lets UriPath keep a malformed
// escape as plain text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UriPath(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return "";
    std::string rest = uri.substr(scheme.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) return "";
    rest = rest.substr(slash);  // the authority (usually empty, or localhost) goes
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie inside the string; a cut-off "%4" or a bad "%zz" falls through and
        // is copied as it stands.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
            if (hi >= 0 && lo >= 0) {
                path += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        // Only a literal '?' or '#' ends the path: an escaped "%23" was decoded and appended
        // above, so it stays part of the name.
        if (rest[i] == '?' || rest[i] == '#') break;
        path += rest[i];
    }
    return path;
}

std::string PathUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Unsigned, because a negative char would be undefined for isalnum and would index outside
    // hex; byte 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Only the immediate parent counts: "/run/Scripts/a.txt" gives "/run" and "Scripts/a.txt", while
// "/run/Scripts/old/a.txt" gives empty fields.
FolderFile InRunFolder(const std::string& path) {
    const size_t name = path.rfind('/');
    if (name == std::string::npos || name == 0) return {};
    const size_t sub = path.rfind('/', name - 1);
    if (sub == std::string::npos) return {};
    const std::string folderName = path.substr(sub + 1, name - sub - 1);
    if (folderName != "Scripts" && folderName != "Data" && folderName != "PNG9") return {};
    // For "/Scripts/a.txt" sub is 0, and an empty folder would read as no run folder, hence "/".
    return {sub == 0 ? "/" : path.substr(0, sub), path.substr(sub + 1)};
}
