// The Win32 subset's backend inside the viewer: the program's window and context are the
// viewer's scene framebuffer and context; input comes only as the events the viewer posts through
// the one event entry (platform/program_events.h).
#include <SDL2/SDL.h>

#include "platform/backend.h"

namespace {

// All state of the backend: its one context, whose address stands for the program's context
// (the viewer's, which stays current).
struct ViewBackend {
    int programContext = 0;
};

ViewBackend view;

}  // namespace

bool BackendOpenWindow(const char*, int, int, int, int, bool) { return true; }
void BackendCloseWindow() {}
void BackendShowWindow(bool) {}
void BackendFocusWindow() {}
// The viewer reads SDL's events itself and posts the program's keys; nothing is fetched here.
void BackendPollEvents() {}

// No keyboard but the events posted.
bool BackendKeyDown(int vk) { return CoreKeyPosted(vk); }
unsigned int BackendClock() { return SDL_GetTicks(); }

bool BackendSetPixelFormat(const PIXELFORMATDESCRIPTOR*) { return true; }
void* BackendCreateContext() { return &view.programContext; }
bool BackendMakeCurrent(void* context) { return context == nullptr || context == &view.programContext; }
void BackendDeleteContext(void*) {}
// The scene is drawn straight into the scene framebuffer; the viewer presents its whole window.
void BackendSwapBuffers() {}
