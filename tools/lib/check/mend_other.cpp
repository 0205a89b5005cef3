// The mend of a frame as a stage-frames call, its words quoted for a POSIX shell.
#include "tools/lib/check/mend.h"

#include <cctype>
#include <cstring>

namespace {

// A word of a shell command, quoted when it holds anything but plain path characters.
std::string ShellWord(const std::string& s) {
    bool plain = !s.empty();
    for (char c : s) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,=:", c));
    if (plain) return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::string Mend(const std::string& dir, const std::string& path, const std::string& options) {
    return "; mend it with: stage-frames import --into " + ShellWord(dir) + " " + options + ShellWord(dir + "/" + path);
}
