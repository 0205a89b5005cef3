// The Windows console: its output code page is UTF-8 while stage-check runs, and the one it had
// before again at exit (a pipe or a file gets the same UTF-8 bytes either way).
#include <windows.h>

#include <cstdlib>

#include "tools/check/console.h"

namespace {

UINT previousCodePage = 0;

void RestoreCodePage() { SetConsoleOutputCP(previousCodePage); }

}  // namespace

void PrepareConsole() {
    previousCodePage = GetConsoleOutputCP();
    if (previousCodePage != 0 && previousCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreCodePage);
    }
}
