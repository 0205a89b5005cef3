// The web program's entry point: main() hands over to the program's WinMain, as the Windows
// start-up code would, and tells the page when the run has ended.
#include <emscripten.h>
#include <windows.h>

namespace {

EM_JS(void, NotifyRunEnded, (int code), {
    if (Module["onRunEnded"]) Module["onRunEnded"](code);
});

}  // namespace

int main() {
    char commandLine[] = "";
    int code = WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
    NotifyRunEnded(code);
    return code;
}
