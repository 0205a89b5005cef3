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
// Runs call(data), a call of SDL's video functions that may wait on the server (showing, hiding
// or destroying a window waits for its event; SDL_Quit destroys the windows). A connection lost
// while it waits would leave it waiting on the dead connection for ever; here the loss ends the
// call instead, through the I/O error's handler. False when the display was lost before or
// during the call; nothing of SDL's video may then be called again.
bool GuardX11(void (*call)(void*), void* data);
// SDL's calls that read or wait on the server, through GuardX11: after a loss inside one, SDL
// goes no further with the broken connection (it could read a missing event or reply).
// GuardedPollEvent is SDL_PollEvent's result, 0 once the display is lost.
int GuardedPollEvent(SDL_Event* event);
void GuardedWaitEventTimeout(int ms);
void GuardedPumpEvents();
void GuardedShowWindow(SDL_Window* window, bool show);
void GuardedDestroyWindow(SDL_Window* window);
void GuardedQuit();
// The window was destroyed by another client (the connection lives on).
bool X11WindowDestroyed();

#endif
