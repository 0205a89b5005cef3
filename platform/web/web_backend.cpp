// The web backend: the page's canvas as the one window, a WebGL context made through EGL (the
// legacy OpenGL emulation draws immediate mode only on such a context), the page's key and focus
// events posted as Windows messages, and the browser's clock. The program's loop runs as it is:
// its passes are suspended (Asyncify) until the browser's next frame whenever a pass finds
// nothing to do and has shown nothing since the last wait.
#include <EGL/egl.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <windows.h>
// After windows.h, whose APIENTRY it keeps.
#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/program_events.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_run.h"

namespace {

const char kCanvas[] = "#canvas";
const int kMaxContexts = 4;

struct WebBackend {
    bool windowOpen = false;
    bool listening = false;       // the page's key and focus callbacks are registered
    bool formatSet = false;
    int depthBits = 0;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext contexts[kMaxContexts] = {};
    EGLContext current = EGL_NO_CONTEXT;
    unsigned presents = 0;        // SwapBuffers calls since the window opened
    bool presentedSinceWait = false;
    unsigned presentsSinceYield = 0;
    // The run's clock: clockAt when the browser's clock read clockSince, running at clockRate.
    double clockAt = 0;
    double clockSince = 0;
    double clockRate = 1;
    WebPassHook passHook = nullptr;
    WebInputHook inputHook = nullptr;
    WebPresentHook presentHook = nullptr;
};

WebBackend web;

const double kStart = emscripten_get_now();

// Suspends the program until the browser is about to paint its next frame; the page's events
// of the meantime are posted to the queue while it waits.
EM_ASYNC_JS(void, WaitForNextFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

// Suspends the program only until the browser has handled what is waiting (events, timers).
EM_ASYNC_JS(void, YieldToBrowser, (), {
    await new Promise(function(resolve) { setTimeout(resolve, 0); });
});

// A program catching up (its page was hidden or held up) runs ticks back to back; after this
// many presents without a frame it lets the browser in, so that the page stays responsive.
const unsigned kMaxPresentsWithoutYield = 30;

// The page's title is the window's, then what the page is.
EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title) + ' — stage bench'; });

// WebGL samples a texture name with nothing bound as black; desktop OpenGL draws such quads in
// their plain colour. Name 0 is therefore a 1 x 1 white texture on this context.
EM_JS(void, BindWhiteTextureToNameZero, (), {
    var gl = GLctx;
    var white = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, white);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  new Uint8Array([255, 255, 255, 255]));
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    GL.textures[0] = white;
});

// WebGL 2 samples a texture of any sides as OpenGL 1.1 does, repeat and all; the program gets
// such a context where the browser has one. WebGL 1 samples a texture whose sides are not powers
// of two as black unless it is clamped to its edges and has no mipmaps: on such a context a
// texture uploaded with such sides is clamped, and a repeat or mipmap filter asked of it later
// becomes the plain one, so that the frame is drawn (alike but for its outermost half texel when
// drawn scaled). Linux's drawing is not touched. Set once on the canvas's WebGL context, which
// every context shares.
EM_JS(void, MendTexturesOfAnySides, (), {
    var gl = GLctx;
    if (gl.stageAnySides || (typeof WebGL2RenderingContext !== 'undefined' && gl instanceof WebGL2RenderingContext)) {
        return;
    }
    gl.stageAnySides = true;
    var TEXTURE_2D = 0x0DE1, MIN_FILTER = 0x2801, WRAP_S = 0x2802, WRAP_T = 0x2803;
    var CLAMP = 0x812F, NEAREST = 0x2600, LINEAR = 0x2601;
    var powerOfTwo = function(n) { return n > 0 && (n & (n - 1)) === 0; };
    var bound = function() { return gl.getParameter(gl.TEXTURE_BINDING_2D); };
    // What WebGL 1 takes for such a texture in place of what was asked.
    var allowed = function(pname, value) {
        if (pname === WRAP_S || pname === WRAP_T) return CLAMP;
        if (pname === MIN_FILTER) return value === NEAREST || value === 0x2700 || value === 0x2702 ? NEAREST : LINEAR;
        return value;
    };
    var texImage2D = gl.texImage2D;
    gl.texImage2D = function(target, level, internalFormat, width, height) {
        var result = texImage2D.apply(gl, arguments);
        var texture = target === TEXTURE_2D && level === 0 && arguments.length === 9 ? bound() : null;
        if (texture) {
            texture.stageAnySides = !powerOfTwo(width) || !powerOfTwo(height);
            if (texture.stageAnySides) {
                gl.texParameteri(TEXTURE_2D, WRAP_S, CLAMP);
                gl.texParameteri(TEXTURE_2D, WRAP_T, CLAMP);
                gl.texParameteri(TEXTURE_2D, MIN_FILTER, allowed(MIN_FILTER, gl.getTexParameter(TEXTURE_2D, MIN_FILTER)));
            }
        }
        return result;
    };
    ['texParameteri', 'texParameterf'].forEach(function(name) {
        var set = gl[name];
        gl[name] = function(target, pname, value) {
            var texture = target === TEXTURE_2D ? bound() : null;
            if (texture && texture.stageAnySides) value = allowed(pname, value);
            return set.call(gl, target, pname, value);
        };
    });
});

// The page learns of every present (index 0 is start-up's black frame, k is tick k); it may
// read the drawing buffer back before the browser shows it.
EM_JS(void, NotifyPresent, (unsigned index), {
    if (Module["onPresent"]) Module["onPresent"](index, GLctx);
});

double Now() { return emscripten_get_now() - kStart; }

// An event of the page's for the program, told to the bench first (at the tick that takes it).
void Give(const ProgramEvent& event) {
    if (web.inputHook != nullptr) web.inputHook(web.presents, event);
    PostProgramEvent(event);
}

// Keys the browser would act on itself (reload, full screen, developer tools, its shortcuts)
// keep doing so; every other key the program takes goes to the program only.
bool BrowserKeepsKey(const EmscriptenKeyboardEvent& e) {
    if (e.ctrlKey || e.metaKey) return true;
    return std::strcmp(e.code, "F5") == 0 || std::strcmp(e.code, "F11") == 0 ||
           std::strcmp(e.code, "F12") == 0 || std::strcmp(e.code, "Tab") == 0;
}

// Whether the page's focus is on one of its controls (a button, a field, a link), which then
// takes the keys pressed, Space and Enter included; elsewhere (the canvas, the page) they are
// the program's.
EM_JS(int, FocusOnControl, (), {
    var el = document.activeElement;
    return el && /^(BUTTON|INPUT|SELECT|TEXTAREA|A|SUMMARY)$/.test(el.tagName) ? 1 : 0;
});

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* e, void*) {
    if (CoreMainWindow() == nullptr) return EM_FALSE;
    DomKeyEvent dom = {e->code, e->key, e->keyCode, eventType == EMSCRIPTEN_EVENT_KEYDOWN,
                       e->repeat != 0, e->altKey != 0, e->ctrlKey != 0};
    // A key going up always reaches the program, so none stays down when the focus has moved.
    if (dom.down && FocusOnControl()) return EM_FALSE;
    ProgramEvent event;
    if (!ProgramEventFromKey(KeyInputFromDom(dom, false), &event)) return EM_FALSE;
    Give(event);
    return BrowserKeepsKey(*e) ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void*) {
    Give({eventType == EMSCRIPTEN_EVENT_FOCUS ? ProgramEventKind::FocusGained
                                                          : ProgramEventKind::FocusLost});
    return EM_FALSE;
}

// Leaving or closing the page is the close box: the program's own close handling ends the run.
const char* OnBeforeUnload(int, const void*, void*) {
    Give({ProgramEventKind::CloseBox});
    return nullptr;
}

void Listen(bool on) {
    if (on == web.listening) return;
    web.listening = on;
    if (!on) {
        emscripten_html5_remove_all_event_listeners();
        return;
    }
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_focus_callback(page, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(page, nullptr, EM_TRUE, OnFocus);
    emscripten_set_beforeunload_callback(nullptr, OnBeforeUnload);
}

bool OpenDisplay() {
    if (web.display != EGL_NO_DISPLAY) return true;
    EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) return false;
    // No alpha channel: the canvas is opaque, as a window is, whatever alpha the program draws.
    const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 0,
                              EGL_DEPTH_SIZE, web.depthBits > 0 ? 16 : 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, attribs, &config, 1, &count) || count < 1) return false;
    EGLSurface surface = eglCreateWindowSurface(dpy, config, 0, nullptr);
    if (surface == EGL_NO_SURFACE) return false;
    web.display = dpy;
    web.config = config;
    web.surface = surface;
    return true;
}

EGLContext* FindContext(void* context) {
    for (EGLContext& c : web.contexts) {
        if (context != nullptr && c == context) return &c;
    }
    return nullptr;
}

}  // namespace

// The page's own close button (a new folder replacing the run): the window's close box.
extern "C" EMSCRIPTEN_KEEPALIVE void StageClose() { Give({ProgramEventKind::CloseBox}); }

// A key of the page's touch keys going down or up, by its virtual-key code.
extern "C" EMSCRIPTEN_KEEPALIVE void StageGiveKey(int vk, int down) {
    ProgramEvent event;
    event.kind = down != 0 ? ProgramEventKind::KeyDown : ProgramEventKind::KeyUp;
    event.vk = vk;
    Give(event);
}

// --- Window, messages and clock ---

bool BackendOpenWindow(const char* title, int, int, int clientWidth, int clientHeight, bool) {
    if (emscripten_set_canvas_element_size(kCanvas, clientWidth, clientHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    SetPageTitle(title);
    web.windowOpen = true;
    web.presents = 0;
    Listen(true);
    return true;
}

void BackendCloseWindow() {
    web.windowOpen = false;
    Listen(false);
}

// The canvas is always shown; the page keeps the keyboard wherever its focus is.
void BackendShowWindow(bool) {}
void BackendFocusWindow() {}

void BackendPollEvents() {
    if (web.passHook != nullptr) web.passHook();
    if (!web.presentedSinceWait) {
        WaitForNextFrame();
        web.presentsSinceYield = 0;
    } else if (++web.presentsSinceYield >= kMaxPresentsWithoutYield) {
        YieldToBrowser();
        web.presentsSinceYield = 0;
    }
    web.presentedSinceWait = false;
}

// The page hands every key-up it sees to the program; it has no other view of the keyboard.
bool BackendKeyDown(int vk) { return CoreKeyPosted(vk); }

unsigned int BackendClock() {
    return static_cast<unsigned int>(web.clockAt + (Now() - web.clockSince) * web.clockRate);
}

void WebSetClock(unsigned int at, double rate) {
    web.clockAt = at;
    web.clockSince = Now();
    web.clockRate = rate;
}

double WebClockRate() { return web.clockRate; }
unsigned int WebPresents() { return web.presents; }
void WebSetPresents(unsigned int presents) { web.presents = presents; }
void SetWebPassHook(WebPassHook hook) { web.passHook = hook; }
void SetWebInputHook(WebInputHook hook) { web.inputHook = hook; }
void SetWebPresentHook(WebPresentHook hook) { web.presentHook = hook; }

bool WebReadFrame(unsigned char* out, int width, int height) {
    if (out == nullptr || width <= 0 || height <= 0 || !web.windowOpen || web.current == EGL_NO_CONTEXT) return false;
    static std::vector<unsigned char> rows;
    const size_t stride = static_cast<size_t>(width) * 4;
    rows.resize(stride * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom to top; the screen's top to bottom.
    for (int y = 0; y < height; ++y) std::memcpy(out + y * stride, rows.data() + (height - 1 - y) * stride, stride);
    return true;
}

// --- OpenGL surface ---

bool BackendSetPixelFormat(const PIXELFORMATDESCRIPTOR* pfd) {
    if (pfd == nullptr || !(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) {
        return false;
    }
    web.formatSet = true;
    web.depthBits = pfd->cDepthBits;
    return true;
}

// Every context draws on the one canvas; like wglCreateContext, a new one is not yet current.
void* BackendCreateContext() {
    if (!web.windowOpen || !web.formatSet || !OpenDisplay()) return nullptr;
    EGLContext* slot = nullptr;
    for (EGLContext& c : web.contexts) {
        if (c == nullptr) {
            slot = &c;
            break;
        }
    }
    if (slot == nullptr) return nullptr;
    // WebGL 2 where the browser has it (see MendTexturesOfAnySides), else WebGL 1.
    const EGLint webgl2[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    const EGLint webgl1[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(web.display, web.config, EGL_NO_CONTEXT, webgl2);
    if (ctx == EGL_NO_CONTEXT) ctx = eglCreateContext(web.display, web.config, EGL_NO_CONTEXT, webgl1);
    if (ctx == EGL_NO_CONTEXT) return nullptr;
    EGLContext previous = web.current;
    eglMakeCurrent(web.display, web.surface, web.surface, ctx);
    BindWhiteTextureToNameZero();
    MendTexturesOfAnySides();
    if (previous != EGL_NO_CONTEXT) {
        eglMakeCurrent(web.display, web.surface, web.surface, previous);
    }
    *slot = ctx;
    return ctx;
}

bool BackendMakeCurrent(void* context) {
    if (web.display == EGL_NO_DISPLAY) return context == nullptr;
    if (context == nullptr) {
        web.current = EGL_NO_CONTEXT;
        return eglMakeCurrent(web.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    EGLContext* c = FindContext(context);
    if (c == nullptr || !eglMakeCurrent(web.display, web.surface, web.surface, *c)) return false;
    web.current = *c;
    return true;
}

void BackendDeleteContext(void* context) {
    EGLContext* c = FindContext(context);
    if (c == nullptr) return;
    if (web.current == *c) BackendMakeCurrent(nullptr);
    eglDestroyContext(web.display, *c);
    *c = nullptr;
}

// The browser shows the drawing buffer when the program next waits for a frame.
void BackendSwapBuffers() {
    if (!web.windowOpen || web.current == EGL_NO_CONTEXT) return;
    eglSwapBuffers(web.display, web.surface);
    if (web.presentHook != nullptr) web.presentHook(web.presents);
    NotifyPresent(web.presents++);
    web.presentedSinceWait = true;
}
