// The interactive program's entry point: main() hands over to the program's WinMain, as the
// Windows start-up code would.
#include <windows.h>

#include <string>

namespace {

// The command line as WinMain receives it: the arguments after the program name, space-joined.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string line = CommandLine(argc, argv);
    return WinMain(nullptr, nullptr, &line[0], SW_SHOWNORMAL);
}
