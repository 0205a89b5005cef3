// The headless backend: no window, an offscreen OpenGL compatibility context on Mesa's software
// rasteriser (EGL on the surfaceless platform) with two framebuffer objects as front and back
// buffer, or, for a run that needs no pixels, contexts of the null driver; and a virtual clock
// that moves on only as the program reads it.
#include "platform/headless/headless_state.h"

#include "platform/backend.h"
#include "platform/gl_fbo.h"
#include "platform/headless/egl_library.h"
#include "platform/headless/gl_route.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

HeadlessState headless;

namespace {


void* Lookup(const char* name) { return reinterpret_cast<void*>(headless.egl->getProcAddress(name)); }

bool LoadFboCalls() {
    if (!headless.fboLoaded) headless.fboLoaded = LoadFboCalls(headless.fbo, Lookup);
    return headless.fboLoaded;
}

EGLDisplay Display() { return static_cast<EGLDisplay>(headless.display); }

bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + n, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Mesa's surfaceless platform needs neither a display server nor a GPU; the software
// rasteriser makes every run give the same pixels on every machine.
// The program's OpenGL calls are routed to the driver's once the display is open.
bool OpenDisplay() {
    if (headless.display != nullptr) return true;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    headless.egl = LoadEgl();
    if (headless.egl == nullptr) return false;
    const char* clientExts = headless.egl->queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) return false;
    EGLDisplay dpy = headless.egl->getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !headless.egl->initialize(dpy, nullptr, nullptr)) return false;
    GlCalls driver;
    if (!HasExtension(headless.egl->queryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") ||
        !headless.egl->bindAPI(EGL_OPENGL_API) || !LoadGlCalls(driver, Lookup)) {
        headless.egl->terminate(dpy);
        return false;
    }
    // The surfaceless platform's configs are pbuffer configs; no pbuffer is made.
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                              EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!headless.egl->chooseConfig(dpy, attribs, &config, 1, &count) || count < 1) {
        headless.egl->terminate(dpy);
        return false;
    }
    headless.display = dpy;
    headless.config = config;
    RouteGl(driver);
    return true;
}

HeadlessContext* FindContext(void* egl) {
    for (HeadlessContext& c : headless.contexts) {
        if (egl != nullptr && c.egl == egl) return &c;
    }
    return nullptr;
}

// The colour buffers have no alpha channel, as the pixel format asks for none: the presented
// frame reads back with alpha 255, as on a screen.
bool MakeBuffers(HeadlessContext& c) {
    if (!LoadFboCalls()) return false;
    int w = headless.width > 0 ? headless.width : 1;
    int h = headless.height > 0 ? headless.height : 1;
    int count = headless.doubleBuffer ? 2 : 1;
    headless.fbo.genFramebuffers(count, c.fbo);
    headless.fbo.genRenderbuffers(count, c.color);
    if (headless.depthBits > 0) headless.fbo.genRenderbuffers(count, c.depth);
    for (int i = 0; i < count; ++i) {
        headless.fbo.bindFramebuffer(GL_FRAMEBUFFER, c.fbo[i]);
        headless.fbo.bindRenderbuffer(GL_RENDERBUFFER, c.color[i]);
        headless.fbo.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
        headless.fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.color[i]);
        if (headless.depthBits > 0) {
            headless.fbo.bindRenderbuffer(GL_RENDERBUFFER, c.depth[i]);
            headless.fbo.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
            headless.fbo.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth[i]);
        }
        if (headless.fbo.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        glClear(GL_COLOR_BUFFER_BIT);
    }
    headless.fbo.bindRenderbuffer(GL_RENDERBUFFER, 0);
    c.back = 0;
    headless.fbo.bindFramebuffer(GL_FRAMEBUFFER, c.fbo[0]);
    c.buffersMade = true;
    return true;
}

int FrontIndex(const HeadlessContext& c) {
    return headless.doubleBuffer ? 1 - c.back : c.back;
}

}  // namespace

// --- Window, messages and clock ---

bool BackendOpenWindow(const char*, int, int, int clientWidth, int clientHeight, bool) {
    if (headless.failWindow) return false;
    headless.windowOpen = true;
    headless.width = clientWidth;
    headless.height = clientHeight;
    headless.presents = 0;
    return true;
}

void BackendCloseWindow() { headless.windowOpen = false; }

// Nothing is shown and nothing can take the focus away.
void BackendShowWindow(bool) {}
void BackendFocusWindow() {}

// Input comes only from what tests and the recorder post; there is nothing to fetch.
void BackendPollEvents() {}

// No keyboard but the events posted.
bool BackendKeyDown(int vk) { return CoreKeyPosted(vk); }

unsigned int BackendClock() {
    uint32_t reading = headless.now;
    if (headless.frozen == 0) {
        headless.now += 1;
        headless.lastReading = reading;
    }
    return reading;
}

// --- OpenGL surface ---

bool BackendSetPixelFormat(const PIXELFORMATDESCRIPTOR* pfd) {
    if (pfd == nullptr || !(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) {
        return false;
    }
    headless.formatSet = true;
    headless.doubleBuffer = (pfd->dwFlags & PFD_DOUBLEBUFFER) != 0;
    headless.depthBits = pfd->cDepthBits;
    return true;
}

void* BackendCreateContext() {
    if (headless.failContext || !headless.formatSet) return nullptr;
    headless.contextMade = true;
    if (!headless.drawsNothing && !OpenDisplay()) return nullptr;
    HeadlessContext* slot = nullptr;
    for (HeadlessContext& c : headless.contexts) {
        if (c.egl == nullptr) {
            slot = &c;
            break;
        }
    }
    if (slot == nullptr) return nullptr;
    if (headless.drawsNothing) {
        // A context of the null driver: its handle is its slot, and it has no buffers to make.
        *slot = HeadlessContext();
        slot->egl = slot;
        slot->buffersMade = true;
        return slot;
    }
    const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = headless.egl->createContext(Display(), static_cast<EGLConfig>(headless.config),
                                      EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT) return nullptr;
    *slot = HeadlessContext();
    slot->egl = ctx;
    return ctx;
}

bool BackendMakeCurrent(void* context) {
    if (headless.drawsNothing) {
        HeadlessContext* c = FindContext(context);
        if (context != nullptr && c == nullptr) return false;
        headless.current = c;
        return true;
    }
    if (headless.display == nullptr) return context == nullptr;
    if (context == nullptr) {
        headless.current = nullptr;
        return headless.egl->makeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    HeadlessContext* c = FindContext(context);
    if (c == nullptr) return false;
    if (!headless.egl->makeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(c->egl))) {
        return false;
    }
    headless.current = c;
    if (!c->buffersMade && !MakeBuffers(*c)) {
        headless.egl->makeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        headless.current = nullptr;
        return false;
    }
    return true;
}

void BackendDeleteContext(void* context) {
    HeadlessContext* c = FindContext(context);
    if (c == nullptr) return;
    if (headless.drawsNothing) {
        if (headless.current == c) headless.current = nullptr;
        *c = HeadlessContext();
        return;
    }
    // Its framebuffers go with the context: objects are freed when their context is destroyed.
    if (headless.current == c) {
        headless.egl->makeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        headless.current = nullptr;
    }
    headless.egl->destroyContext(Display(), static_cast<EGLContext>(c->egl));
    *c = HeadlessContext();
}

// The back buffer becomes the presented frame and the old presented frame the new back buffer,
// whose content is left as it was (a program clears it before drawing).
void BackendSwapBuffers() {
    HeadlessContext* c = headless.current;
    if (c == nullptr || !c->buffersMade || !headless.windowOpen) return;
    glFlush();
    if (headless.doubleBuffer) {
        c->back = 1 - c->back;
        if (!headless.drawsNothing) headless.fbo.bindFramebuffer(GL_FRAMEBUFFER, c->fbo[c->back]);
    }
    unsigned index = headless.presents++;
    if (headless.hook != nullptr) headless.hook(index, headless.lastReading, headless.hookUser);
}

// --- The backend's own controls ---

bool HeadlessChooseDriver(bool pixels, int threads) {
    if (headless.contextMade) return false;
    if (pixels) {
        unsetenv("GALLIUM_NOOP");
        setenv("LP_NUM_THREADS", std::to_string(threads < 0 ? 0 : threads).c_str(), 0);
    }
    headless.drawsNothing = !pixels;
    return true;
}

uint32_t HeadlessClockNow() { return headless.now; }

void HeadlessAdvanceClock(uint32_t ms) { headless.now += ms; }

void HeadlessSetClock(uint32_t now) { headless.now = now; }

void HeadlessSetFailures(bool noWindow, bool noContext) {
    headless.failWindow = noWindow;
    headless.failContext = noContext;
}

void HeadlessSetPresentHook(HeadlessPresentHook hook, void* user) {
    headless.hook = hook;
    headless.hookUser = user;
}

bool HeadlessReadFrame(uint8_t* out, int width, int height) {
    HeadlessContext* c = headless.current;
    if (out == nullptr || c == nullptr || !c->buffersMade || width <= 0 || height <= 0 || headless.drawsNothing) {
        return false;
    }
    std::vector<uint8_t>& rows = headless.readback;
    rows.resize(static_cast<size_t>(width) * height * 4);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    headless.fbo.bindFramebuffer(GL_READ_FRAMEBUFFER, c->fbo[FrontIndex(*c)]);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    headless.fbo.bindFramebuffer(GL_READ_FRAMEBUFFER, c->fbo[c->back]);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    // OpenGL's rows run bottom to top; the screen's top to bottom.
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + y * stride, rows.data() + (height - 1 - y) * stride, stride);
    }
    return true;
}

std::string HeadlessRenderer() {
    if (headless.current == nullptr) return "";
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}
