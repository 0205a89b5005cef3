// Xlib's I/O error and error handlers for SDL's connections: a lost server or a window destroyed
// by another client is noted, never turned into an exit from inside Xlib.
#include "platform/sdl/sdl_x11_loss.h"

#include "platform/sdl/sdl_x11_window.h"

namespace {

// All state of the handlers, in one place.
struct X11Loss {
    bool installed = false;
    bool catching = false;
    bool displayLost = false;
    bool windowDestroyed = false;
    Window watched = 0;
    Display* watchedDisplay = nullptr;
    XErrorHandler previousErrorHandler = nullptr;
};

X11Loss loss;

// Called first on an I/O error (the server closed the connection or died).
int OnIOError(Display*) {
    loss.displayLost = true;
    return 0;
}

// Called after OnIOError in place of Xlib's exit: returning leaves the display marked broken, so
// that every later request on it does nothing.
void OnIOErrorExit(Display*, void*) { loss.displayLost = true; }

// Once another client destroyed the window, errors of the requests still made on it (and on the
// GL drawable it was) are expected until the run ends, on any of SDL's connections; before that,
// any other error goes to the handler that was there before SDL's (Xlib's, which prints and exits).
int OnError(Display* display, XErrorEvent* error) {
    const bool aboutOurs = loss.watched != 0 && error->resourceid == loss.watched;
    if (aboutOurs && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        loss.windowDestroyed = true;
    }
    if (loss.windowDestroyed) return 0;
    return loss.previousErrorHandler != nullptr ? loss.previousErrorHandler(display, error) : 0;
}

}  // namespace

void CatchX11Errors() {
    if (loss.catching) return;
    loss.catching = true;
    loss.previousErrorHandler = XSetErrorHandler(OnError);
}

void WatchX11Window(SDL_Window* window) {
    if (!X11WindowOf(window, &loss.watchedDisplay, &loss.watched)) return;
    loss.windowDestroyed = false;
    if (loss.installed) return;
    loss.installed = true;
    XSetIOErrorHandler(OnIOError);
    XSetIOErrorExitHandler(loss.watchedDisplay, OnIOErrorExit, nullptr);
    // The window's DestroyNotify reaches the backend as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteX11Event(const SDL_Event& ev) {
    if (ev.type != SDL_SYSWMEVENT || ev.syswm.msg == nullptr) return;
    if (ev.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = ev.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && loss.watched != 0 && x.xdestroywindow.window == loss.watched) {
        loss.windowDestroyed = true;
    }
}

bool X11DisplayLost() { return loss.displayLost; }
bool X11WindowDestroyed() { return loss.windowDestroyed; }
