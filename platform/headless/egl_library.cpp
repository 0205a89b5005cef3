// Loads libEGL.so.1 (the system's EGL dispatcher, which loads Mesa) and looks up its entry points.
#include "platform/headless/egl_library.h"

#include <dlfcn.h>

namespace {

// The library's entry points and whether they were looked for and found, in one place.
struct EglLibrary {
    EglCalls egl;
    bool tried = false;
    bool loaded = false;
};

EglLibrary library;

template <typename Fn>
bool Find(void* library, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

}  // namespace

const EglCalls* LoadEgl() {
    if (!library.tried) {
        library.tried = true;
        void* dl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (dl == nullptr) return nullptr;
        bool all = Find(dl, library.egl.queryString, "eglQueryString");
        all = Find(dl, library.egl.getPlatformDisplay, "eglGetPlatformDisplay") && all;
        all = Find(dl, library.egl.initialize, "eglInitialize") && all;
        all = Find(dl, library.egl.terminate, "eglTerminate") && all;
        all = Find(dl, library.egl.bindAPI, "eglBindAPI") && all;
        all = Find(dl, library.egl.chooseConfig, "eglChooseConfig") && all;
        all = Find(dl, library.egl.createContext, "eglCreateContext") && all;
        all = Find(dl, library.egl.makeCurrent, "eglMakeCurrent") && all;
        all = Find(dl, library.egl.destroyContext, "eglDestroyContext") && all;
        all = Find(dl, library.egl.getProcAddress, "eglGetProcAddress") && all;
        library.loaded = all;
    }
    return library.loaded ? &library.egl : nullptr;
}
