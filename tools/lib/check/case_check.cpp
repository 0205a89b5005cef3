// Files the program asks for that are there only with other letter case (HK01_05.TGA for
// hk01_05.tga), which Windows opens and Linux does not, or only under a name one character from
// theirs (hk01_5.tga, hk10_05.tga), which neither opens.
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

// Whether a and b, without regard to case, are one edit apart: a character changed, added or
// taken away, or two neighbours swapped.
bool OneApart(const std::string& x, const std::string& y) {
    const std::string a = Lower(x), b = Lower(y);
    if (a == b) return false;
    const std::string& s = a.size() <= b.size() ? a : b;
    const std::string& l = a.size() <= b.size() ? b : a;
    if (l.size() - s.size() > 1) return false;
    size_t i = 0;
    while (i < s.size() && s[i] == l[i]) ++i;
    if (s.size() < l.size()) return s.compare(i, std::string::npos, l, i + 1, std::string::npos) == 0;
    if (s.compare(i + 1, std::string::npos, l, i + 1, std::string::npos) == 0) return true;
    return i + 1 < s.size() && s[i] == l[i + 1] && s[i + 1] == l[i] &&
           s.compare(i + 2, std::string::npos, l, i + 2, std::string::npos) == 0;
}

// Whether the program asks for a file of this name in this folder (any letter case).
bool AskedFor(const std::string& folder, const std::string& name) {
    const std::string rel = Lower(folder + "/" + name);
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (Lower(f.path) == rel) return true;
    }
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        if (Lower(FramePath(slot)) == rel) return true;
    }
    return false;
}

// A file missing from its folder that is there under a name one character from its own, which
// no other file of the program's has: the name as found, "" for none.
std::string NearName(const std::string& dir, const std::string& rel) {
    namespace fs = std::filesystem;
    const size_t slash = rel.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = rel.substr(0, slash), name = rel.substr(slash + 1);
    const std::string foundFolder = FoundAs(dir, folder);
    if (foundFolder.empty()) return "";
    std::error_code ec;
    std::string near;
    for (fs::directory_iterator it(fs::u8path(dir + "/" + foundFolder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().u8string();
        if (!OneApart(entry, name) || AskedFor(folder, entry)) continue;
        if (!near.empty()) return "";   // two candidates: no guess
        near = entry;
    }
    return near;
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
        if (found.empty()) {
            const std::string near = NearName(dir, f.file);
            if (near.empty()) continue;
            const std::string name = f.file.substr(f.file.rfind('/') + 1);
            const bool frame = f.code == FindingCode::FrameMissingFile;
            out.Add({f.file, 0, 0, Severity::Warning, frame ? FindingCode::FrameNameTypo : FindingCode::ScriptNameTypo,
                     "found " + near + ", one character from " + name + ": the program asks only for " + f.file +
                         (frame ? " and draws its slot as a white rectangle" : " and runs the built-in default script in its place") +
                         " (rename " + near + " to " + name + ")",
                     ""});
            continue;
        }
        if (found == f.file) continue;
        // The name alone when only the name differs: "found HK01_05.TGA".
        const size_t slash = f.file.rfind('/');
        const bool sameFolder = slash != std::string::npos && found.compare(0, slash + 1, f.file, 0, slash + 1) == 0;
        out.Add({f.file, 0, 0, Severity::Warning, FindingCode::CaseMismatch,
                 "found " + (sameFolder ? found.substr(slash + 1) : found) + ": Windows would load it, Linux does not (the program asks for " + f.file +
                     "; rename the file)",
                 ""});
    }
}
