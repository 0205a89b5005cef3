// The window manager's view of the program's window on X11: a frame with a title, a system menu
// and a close box, without minimise, maximise or sizing.
#ifndef STAGE_PLATFORM_SDL_X11_HINTS_H
#define STAGE_PLATFORM_SDL_X11_HINTS_H

#include <SDL2/SDL.h>

// Sets the window's Motif hints: it may be moved and closed only, and its frame has a border, a
// title and a menu but no minimise or maximise button. Window managers derive the actions they
// offer (_NET_WM_ALLOWED_ACTIONS) from these. Does nothing on a driver other than X11. Call it
// before the window is first shown.
void SetFixedFrameHints(SDL_Window* window);

#endif
