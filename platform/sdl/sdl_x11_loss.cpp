// Xlib's I/O error and error handlers for SDL's connection: a lost server or a window destroyed
// by another client is noted, never turned into an exit from inside Xlib.
#include "platform/sdl/sdl_x11_loss.h"

#include "platform/sdl/sdl_x11_window.h"

namespace {

bool installed = false;
bool displayLost = false;
bool windowDestroyed = false;
Window watched = 0;
Display* watchedDisplay = nullptr;
XErrorHandler previousErrorHandler = nullptr;

// Called first on an I/O error (the server closed the connection or died).
int OnIOError(Display*) {
    displayLost = true;
    return 0;
}

// Called after OnIOError in place of Xlib's exit: returning leaves the display marked broken, so
// that every later request on it does nothing.
void OnIOErrorExit(Display*, void*) { displayLost = true; }

// Once another client destroyed the window, errors of the requests still made on it (and on the
// GL drawable it was) are expected until the run ends; before that, any other error goes to the
// handler that was there before (SDL's, then Xlib's, which prints and exits).
int OnError(Display* display, XErrorEvent* error) {
    const bool aboutOurs = watched != 0 && error->resourceid == watched;
    if (aboutOurs && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        windowDestroyed = true;
    }
    if (windowDestroyed) return 0;
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
    if (!X11WindowOf(window, &watchedDisplay, &watched)) return;
    windowDestroyed = false;
    if (installed) return;
    installed = true;
    XSetIOErrorHandler(OnIOError);
    XSetIOErrorExitHandler(watchedDisplay, OnIOErrorExit, nullptr);
    previousErrorHandler = XSetErrorHandler(OnError);
    // The window's DestroyNotify reaches the backend as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteX11Event(const SDL_Event& ev) {
    if (ev.type != SDL_SYSWMEVENT || ev.syswm.msg == nullptr) return;
    if (ev.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = ev.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watched != 0 && x.xdestroywindow.window == watched) {
        windowDestroyed = true;
    }
}

void SettleX11Errors() {
    if (watchedDisplay != nullptr && !displayLost) XSync(watchedDisplay, False);
}

bool X11DisplayLost() { return displayLost; }
bool X11WindowDestroyed() { return windowDestroyed; }
