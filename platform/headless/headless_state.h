// The headless backend's own state, private to its two files (headless_backend.cpp,
// headless_input.cpp): the window, the virtual clock, the EGL contexts and presents.
#ifndef STAGE_PLATFORM_HEADLESS_STATE_H
#define STAGE_PLATFORM_HEADLESS_STATE_H

#include <cstdint>
#include <vector>

#include <windows.h>

#include "platform/gl_fbo.h"
#include "platform/headless/egl_library.h"
#include "platform/headless/headless.h"

const int kHeadlessMaxContexts = 4;

// One OpenGL context: an EGL context with two framebuffer objects as front and back buffer.
struct HeadlessContext {
    void* egl = nullptr;          // EGLContext (the slot itself on the null driver); null for a free slot
    bool buffersMade = false;     // the framebuffers are made at the first wglMakeCurrent
    unsigned fbo[2] = {0, 0};
    unsigned color[2] = {0, 0};
    unsigned depth[2] = {0, 0};
    int back = 0;                 // fbo index drawn into; the other one is the presented frame
};

// All state of the backend, in one place.
struct HeadlessState {
    // The window (there is no real one: its client size is what CreateWindowExA asked for).
    bool windowOpen = false;
    int width = 0, height = 0;
    bool failWindow = false;      // CreateWindowExA finds no display (HeadlessSetFailures)
    bool failContext = false;     // wglCreateContext finds no OpenGL (HeadlessSetFailures)

    // Virtual clock: each reading returns `now`, then `now` moves on by 1 ms.
    uint32_t now = 0;
    uint32_t lastReading = 0;
    int frozen = 0;               // > 0 while the backend posts messages itself: readings don't advance

    // OpenGL.
    bool drawsNothing = false;    // HeadlessChooseDriver chose the null driver
    bool contextMade = false;     // a context was asked for: the driver is fixed
    void* display = nullptr;      // EGLDisplay, opened at the first wglCreateContext
    void* config = nullptr;       // EGLConfig
    bool formatSet = false;
    bool doubleBuffer = true;
    int depthBits = 0;
    HeadlessContext contexts[kHeadlessMaxContexts];
    HeadlessContext* current = nullptr;
    const EglCalls* egl = nullptr;  // loaded when the first drawing display is opened
    // Framebuffer calls, looked up once. Nothing is deleted one by one: a context's framebuffers
    // go with the context.
    FboCalls fbo = {};
    bool fboLoaded = false;

    // Presents, and the buffer frames are read back into (kept, so long runs do not churn the heap).
    unsigned presents = 0;        // SwapBuffers calls since the window opened
    HeadlessPresentHook hook = nullptr;
    void* hookUser = nullptr;
    std::vector<uint8_t> readback;
};

extern HeadlessState headless;

#endif
