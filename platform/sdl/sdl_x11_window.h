// The X11 display and window behind an SDL window, for the Xlib calls SDL does not make itself.
#ifndef STAGE_PLATFORM_SDL_X11_WINDOW_H
#define STAGE_PLATFORM_SDL_X11_WINDOW_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

// False when there is no window or its driver is not X11.
inline bool X11WindowOf(SDL_Window* window, Display** display, Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

#endif
