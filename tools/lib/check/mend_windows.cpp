// The mend of a frame on Windows: the steps in an image editor, the path with backslashes and in
// double quotes when it holds a space (stage-frames is not in the Windows zip).
#include "tools/lib/check/mend.h"

namespace {

std::string WindowsPath(const std::string& dir, const std::string& path) {
    std::string p = dir == "." ? path : dir + "/" + path;
    for (char& c : p) c = c == '/' ? '\\' : c;
    return p.find_first_of(" &()^;,") == std::string::npos ? p : "\"" + p + "\"";
}

}  // namespace

std::string Mend(const std::string& dir, const std::string& path, MendKind kind) {
    const std::string first = kind == MendKind::Flip  ? "flip it vertically, then save it"
                              : kind == MendKind::Fit ? "scale it down to 128 x 128 pixels, then save it"
                                                      : "save it";
    return "; mend it in an image editor: open " + WindowsPath(dir, path) + ", " + first +
           " over itself as a TGA file of 32 bits, uncompressed (no RLE), origin at the bottom left, then check "
           "the folder again with stage-check.exe";
}
