// EGL, opened only when a run draws: libEGL.so.1 is loaded with dlopen at the first drawing
// context, so a run on the null driver loads no OpenGL or EGL library at all.
#ifndef STAGE_PLATFORM_HEADLESS_EGL_LIBRARY_H
#define STAGE_PLATFORM_HEADLESS_EGL_LIBRARY_H

#include <EGL/egl.h>

struct EglCalls {
    decltype(&::eglQueryString) queryString = nullptr;
    decltype(&::eglGetPlatformDisplay) getPlatformDisplay = nullptr;
    decltype(&::eglInitialize) initialize = nullptr;
    decltype(&::eglTerminate) terminate = nullptr;
    decltype(&::eglBindAPI) bindAPI = nullptr;
    decltype(&::eglChooseConfig) chooseConfig = nullptr;
    decltype(&::eglCreateContext) createContext = nullptr;
    decltype(&::eglMakeCurrent) makeCurrent = nullptr;
    decltype(&::eglDestroyContext) destroyContext = nullptr;
    decltype(&::eglGetProcAddress) getProcAddress = nullptr;
};

// The library's entry points, loaded at the first call (and kept: the library stays loaded);
// null when libEGL.so.1 or one of them cannot be found.
const EglCalls* LoadEgl();

#endif
