// Xlib's I/O error and error handlers for SDL's connections: a lost server or a window destroyed
// by another client is noted, never turned into an exit from inside Xlib.
#include "platform/sdl/sdl_x11_loss.h"

#include <dlfcn.h>
#include <signal.h>

#include <csetjmp>

#include "platform/sdl/sdl_x11_window.h"

namespace {

// GLX's request number of SwapBuffers (X_GLXSwapBuffers in GL/glxproto.h).
const int kGlxSwapBuffers = 11;

// All state of the handlers, in one place.
struct X11Loss {
    bool installed = false;
    bool catching = false;
    bool displayLost = false;
    bool windowDestroyed = false;
    Window watched = 0;
    Display* watchedDisplay = nullptr;
    XErrorHandler previousErrorHandler = nullptr;
    int glxOpcode = 0;   // GLX's major opcode on the watched display, asked once (never in a handler)
};

X11Loss loss;
// Where a guarded call returns to when the connection is lost inside it.
std::jmp_buf guardJump;
volatile bool guarded = false;

// Called first on an I/O error (the server closed the connection or died).
int OnIOError(Display*) {
    loss.displayLost = true;
    return 0;
}

// Called after OnIOError in place of Xlib's exit: returning leaves the display marked broken, so
// that every later request on it does nothing. A call waiting for an event (XIfEvent) would wait
// on for ever, reading nothing: inside a guarded call, the loss jumps out of it (past Xlib's and
// SDL's C frames only; the connection is never used again, so what they held stays unused).
void OnIOErrorExit(Display*, void*) {
    loss.displayLost = true;
    if (guarded) {
        guarded = false;
        std::longjmp(guardJump, 1);
    }
}

// Once another client destroyed the window, errors of the requests still made on it (and on the
// GL drawable it was) are expected until the run ends, on any of SDL's connections; before that,
// any other error goes to the handler that was there before SDL's (Xlib's, which prints and exits).
int OnError(Display* display, XErrorEvent* error) {
    const bool aboutOurs = loss.watched != 0 && error->resourceid == loss.watched;
    if (aboutOurs && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        loss.windowDestroyed = true;
    }
    // A swap refused for its drawable (GLXBadDrawable) is the window gone under the GL drawable
    // that stands for it: only our window is ever swapped.
    if (loss.glxOpcode != 0 && error->request_code == loss.glxOpcode && error->minor_code == kGlxSwapBuffers) {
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
    int event = 0, error = 0;
    if (loss.glxOpcode == 0 && !XQueryExtension(loss.watchedDisplay, "GLX", &loss.glxOpcode, &event, &error)) loss.glxOpcode = 0;
    if (loss.installed) return;
    loss.installed = true;
    // A request written to a server that just died fails with EPIPE, which Xlib takes as the lost
    // connection; the signal's default would kill the process first.
    signal(SIGPIPE, SIG_IGN);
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

bool GuardX11(void (*call)(void*), void* data) {
    if (loss.displayLost) return false;
    if (setjmp(guardJump) != 0) return false;
    guarded = true;
    call(data);
    guarded = false;
    return !loss.displayLost;
}
bool X11WindowDestroyed() { return loss.windowDestroyed; }

namespace {

struct Poll {
    SDL_Event* event;
    int got;
};

void PollOne(void* p) {
    Poll* poll = static_cast<Poll*>(p);
    poll->got = SDL_PollEvent(poll->event);
}
void WaitSome(void* ms) { SDL_WaitEventTimeout(nullptr, *static_cast<int*>(ms)); }
void Pump(void*) { SDL_PumpEvents(); }
void Show(void* w) { SDL_ShowWindow(static_cast<SDL_Window*>(w)); }
void Hide(void* w) { SDL_HideWindow(static_cast<SDL_Window*>(w)); }
void Destroy(void* w) { SDL_DestroyWindow(static_cast<SDL_Window*>(w)); }
void QuitAll(void*) { SDL_Quit(); }

}  // namespace

int GuardedPollEvent(SDL_Event* event) {
    Poll poll = {event, 0};
    return GuardX11(PollOne, &poll) ? poll.got : 0;
}

void GuardedWaitEventTimeout(int ms) { GuardX11(WaitSome, &ms); }
void GuardedPumpEvents() { GuardX11(Pump, nullptr); }
void GuardedShowWindow(SDL_Window* window, bool show) { GuardX11(show ? Show : Hide, window); }
void GuardedDestroyWindow(SDL_Window* window) { GuardX11(Destroy, window); }
void GuardedQuit() { GuardX11(QuitAll, nullptr); }

// Xlib's XGetGeometry with every result set to zero first. Mesa's software GLX asks it for the
// window's size whenever it draws and takes the size it returns even when the call failed, and
// on a connection lost at that moment that is whatever its stack held: the next frame cleared a
// buffer gigabytes large, for seconds. With zeros it draws into nothing. The program exports
// this one symbol (see CMakeLists.txt), so that the GL libraries it loads find it before Xlib's.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y,
                               unsigned int* width, unsigned int* height, unsigned int* border,
                               unsigned int* depth) {
    using Real = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                            unsigned int*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetGeometry"));
    if (root != nullptr) *root = 0;
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    if (border != nullptr) *border = 0;
    if (depth != nullptr) *depth = 0;
    if (real == nullptr || loss.displayLost) return 0;
    return real(display, drawable, root, x, y, width, height, border, depth);
}
