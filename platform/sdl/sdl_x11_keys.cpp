// GetAsyncKeyState on X11: the X keycode each virtual-key code was last pressed with, and the
// server's key map read for it.
#include "platform/sdl/sdl_x11_keys.h"

#include "platform/sdl/sdl_x11_loss.h"
#include "platform/sdl/sdl_x11_window.h"

namespace {

struct X11Keys {
    unsigned pressed = 0;           // the X keycode of the KeyPress not yet posted, 0 if none
    unsigned keycodeOf[256] = {};   // per virtual-key code, the X keycode that last pressed it
};

X11Keys keys;

struct KeymapQuery {
    Display* display;
    char map[32];
};

void QueryKeymap(void* data) {
    KeymapQuery* q = static_cast<KeymapQuery*>(data);
    XQueryKeymap(q->display, q->map);
}

}  // namespace

void NoteX11KeyPress(const SDL_Event& ev) {
    if (ev.type != SDL_SYSWMEVENT || ev.syswm.msg == nullptr || ev.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = ev.syswm.msg->msg.x11.event;
    if (x.type == KeyPress && x.xkey.keycode < 256) keys.pressed = x.xkey.keycode;
}

void NoteKeyPressPosted(int vk) {
    if (vk >= 1 && vk <= 254 && keys.pressed != 0) keys.keycodeOf[vk] = keys.pressed;
    keys.pressed = 0;
}

int X11KeyDown(SDL_Window* window, int vk) {
    if (vk < 1 || vk > 254 || keys.keycodeOf[vk] == 0 || X11DisplayLost()) return -1;
    KeymapQuery q = {};
    Window xwindow;
    if (!X11WindowOf(window, &q.display, &xwindow)) return -1;
    if (!GuardX11(QueryKeymap, &q)) return -1;
    const unsigned code = keys.keycodeOf[vk];
    return (q.map[code / 8] >> (code % 8)) & 1;
}
