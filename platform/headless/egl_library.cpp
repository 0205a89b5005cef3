// Loads libEGL.so.1 (the system's EGL dispatcher, which loads Mesa) and looks up its entry points.
#include "platform/headless/egl_library.h"

#include <dlfcn.h>

namespace {

// Holds the process's single table of EGL pointers, filled on the first LoadEgl call and then
// handed out by address. The two flags record that the attempt was made and how it ended, so later
// calls repeat the first answer.
EglCalls egl;
bool tried = false;
bool loaded = false;

template <typename Fn>
bool Find(void* library, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

}  // namespace

const EglCalls* LoadEgl() {
    if (!tried) {
        // Set before dlopen, so a failure is final too: later calls return null without searching
        // again.
        tried = true;
        void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        bool all = Find(library, egl.queryString, "eglQueryString");
        // Find stands left of && so it still runs after an earlier miss; one missing name leaves
        // all false.
        all = Find(library, egl.getPlatformDisplay, "eglGetPlatformDisplay") && all;
        all = Find(library, egl.initialize, "eglInitialize") && all;
        all = Find(library, egl.terminate, "eglTerminate") && all;
        all = Find(library, egl.bindAPI, "eglBindAPI") && all;
        all = Find(library, egl.chooseConfig, "eglChooseConfig") && all;
        all = Find(library, egl.createContext, "eglCreateContext") && all;
        all = Find(library, egl.makeCurrent, "eglMakeCurrent") && all;
        all = Find(library, egl.destroyContext, "eglDestroyContext") && all;
        all = Find(library, egl.getProcAddress, "eglGetProcAddress") && all;
        loaded = all;
    }
    return loaded ? &egl : nullptr;
}
