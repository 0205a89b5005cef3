// Test tool: Xlib's errors on SDL's connections, through the handlers of sdl_x11_loss. Usage:
// x_errors wakeup: the window destroyed by another client, then waits for events (SDL sends its
// wake-ups to the window that is gone); exits 0. x_errors fault: a request on a window that never
// was; Xlib's own handler prints it and exits 1.
#include <SDL2/SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_x11_loss.h"
#include "platform/sdl/sdl_x11_window.h"

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "x_errors: %s (%s)\n", what, SDL_GetError());
    return 2;
}

// Reads SDL's events for up to ms milliseconds, or until done() says so.
bool PumpUntil(bool (*done)(), Uint32 ms) {
    const Uint32 end = SDL_GetTicks() + ms;
    while (!done()) {
        if (SDL_TICKS_PASSED(SDL_GetTicks(), end)) return false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) NoteX11Event(ev);
        SDL_Delay(5);
    }
    return true;
}

SDL_Window* shown = nullptr;
bool Mapped() { return (SDL_GetWindowFlags(shown) & SDL_WINDOW_SHOWN) != 0; }

// A child with a connection of its own changes a property of the root window without end: each
// change is an event for every client watching the root, which wakes a wait for events. It ends
// when killed, when its parent is gone, or after a minute.
pid_t StartRootChanges() {
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) _exit(2);
    Atom name = XInternAtom(d, "X_ERRORS_TICK", False);
    for (long n = 0; n < 30000 && getppid() == parent; ++n) {
        XChangeProperty(d, DefaultRootWindow(d), name, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&n), 1);
        XSync(d, False);
        usleep(2000);
    }
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool wakeup = argc == 2 && std::strcmp(argv[1], "wakeup") == 0;
    const bool fault = argc == 2 && std::strcmp(argv[1], "fault") == 0;
    if (!wakeup && !fault) {
        std::fprintf(stderr, "usage: x_errors wakeup|fault\n");
        return 2;
    }
    CatchX11Errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no video");
    shown = SDL_CreateWindow("x_errors", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    if (shown == nullptr) return Fail("no window");
    WatchX11Window(shown);
    Display* display = nullptr;
    Window xwindow = 0;
    if (!X11WindowOf(shown, &display, &xwindow)) return Fail("not an X11 window");
    if (!PumpUntil(Mapped, 20000)) return Fail("the window is not shown");

    if (fault) {
        // An id of this client's that names no window: a fault of the program's own.
        XMapWindow(display, xwindow + 0x10000);
        XSync(display, False);
        std::fprintf(stderr, "x_errors: the error was let through\n");
        return 3;
    }

    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) return Fail("no second connection");
    XDestroyWindow(other, xwindow);
    XSync(other, False);
    if (!PumpUntil(X11WindowDestroyed, 20000)) return Fail("no DestroyNotify");
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XSelectInput(display, DefaultRootWindow(display), root.your_event_mask | PropertyChangeMask);
    XSync(display, False);
    const pid_t child = StartRootChanges();
    if (child < 0) return Fail("no child");
    // Each wait is woken by a property change, so SDL writes a wake-up to the destroyed window
    // on its second connection; that connection's errors are read only when SDL_Quit closes it.
    for (int i = 0; i < 20; ++i) SDL_WaitEventTimeout(nullptr, 100);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(other);
    SDL_DestroyWindow(shown);
    SDL_Quit();
    std::printf("x_errors: ended\n");
    return 0;
}
