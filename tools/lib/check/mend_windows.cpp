// The mend of a frame on Windows: the steps in an image editor, the path with backslashes and in
// double quotes when it holds a space (stage-frames is not in the Windows zip).
#include "tools/lib/check/mend.h"

namespace {

std::string WindowsPath(const std::string& dir, const std::string& path) {
    std::string p = dir == "." ? path : dir + "/" + path;
    for (char& c : p) c = c == '/' ? '\\' : c;
    return p.find_first_of(" &()^;,") == std::string::npos ? p : "\"" + p + "\"";
}

bool Has(const std::string& options, const char* option) { return options.find(option) != std::string::npos; }

}  // namespace

std::string Mend(const std::string& dir, const std::string& path, const std::string& options) {
    std::string steps;
    if (Has(options, "--flip ")) steps += "flip it vertically, ";
    if (Has(options, "--mirror ")) steps += "flip it horizontally, ";
    if (Has(options, "--fit ")) steps += "scale it down to fit 128 x 128 pixels, ";
    if (Has(options, "--like-set ")) {
        steps += "move its figure to where the other frames of its set stand (their centre and feet line) "
                 "and make its background clear, ";
    }
    return "; mend it in an image editor: open " + WindowsPath(dir, path) + ", " + steps +
           "then save it over itself as a TGA file of 32 bits, uncompressed (no RLE), origin at the bottom "
           "left, and check the folder again with stage-check.exe";
}
