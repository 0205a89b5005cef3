// Motif window-manager hints for the SDL window on X11, set through Xlib on SDL's own display.
#include "platform/sdl/sdl_x11_hints.h"

#include "platform/sdl/sdl_x11_window.h"

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status (Motif's MwmUtil.h layout).
const long kHintsFunctions = 1L << 0;
const long kHintsDecorations = 1L << 1;
const long kFuncMove = 1L << 2;
const long kFuncClose = 1L << 5;
const long kDecorBorder = 1L << 1;
const long kDecorTitle = 1L << 3;
const long kDecorMenu = 1L << 4;

}  // namespace

void SetFixedFrameHints(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11WindowOf(window, &display, &xwindow)) return;
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // Format 32 properties are passed as longs, whatever a long's size.
    long hints[5] = {kHintsFunctions | kHintsDecorations, kFuncMove | kFuncClose,
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(display);
}
