// What becomes of SDL's X11 connection and window: the server going away (killed, or the
// connection cut by another client's XKillClient) and the window destroyed by another client.
// Xlib's defaults would exit the process from inside the failing call, and the exit handlers
// would then call into the dead connection; here both are only noted, for the backend to end
// the run in its own time.
#ifndef STAGE_PLATFORM_SDL_X11_LOSS_H
#define STAGE_PLATFORM_SDL_X11_LOSS_H

#include <SDL2/SDL.h>

// Installs the error handler (once). Call it before SDL_Init: SDL's own handler then sits above
// it and passes every error on to it, and SDL_Quit puts it back before closing its connections,
// so that the errors read then (of requests on a window already gone) come to it too. SDL
// writes to a second connection of its own, which only closing it reads.
void CatchX11Errors();
// Installs the I/O error handlers (once) and remembers the window; does nothing on a driver
// other than X11. Call it after each native window is created.
void WatchX11Window(SDL_Window* window);
// Looks at one SDL_SYSWMEVENT: notes the window's DestroyNotify.
void NoteX11Event(const SDL_Event& ev);
// The connection to the X server is gone: nothing may call SDL's video or OpenGL functions again.
bool X11DisplayLost();
// The window was destroyed by another client (the connection lives on).
bool X11WindowDestroyed();

#endif
