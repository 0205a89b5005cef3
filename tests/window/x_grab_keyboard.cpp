// Test tool: holds the keyboard on an X window as another client (a hot-key tool, a window
// manager binding) does, with XGrabKeyboard on that window itself: the keys go to this client and,
// the grab window being the focus window, the window gets no focus event at either end.
// Usage: x_grab_keyboard WINDOW-ID; prints "grabbed" once it holds the keyboard, lets go when its
// standard input ends.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_grab_keyboard WINDOW-ID\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        std::fprintf(stderr, "x_grab_keyboard: bad window id '%s'\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_grab_keyboard: cannot open the display\n");
        return 1;
    }
    const int status = XGrabKeyboard(display, id, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status != GrabSuccess) {
        std::fprintf(stderr, "x_grab_keyboard: the grab failed (%d)\n", status);
        return 1;
    }
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return 0;
}
