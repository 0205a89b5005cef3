// The peer of the bench's first-frame budget: a minimal emscripten WebGL page, built as the web
// build builds stage (Debian's emscripten, -O2, EGL's WebGL context, emcc's own page), that
// clears its canvas once a frame and notes when its first frame was presented.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <emscripten.h>

namespace {

EGLDisplay display;
EGLSurface surface;
bool first = true;

void Frame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    eglSwapBuffers(display, surface);
    if (first) {
        first = false;
        EM_ASM(window.firstFrameTime = performance.now(););
    }
}

}  // namespace

int main() {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    eglInitialize(display, nullptr, nullptr);
    const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, attribs, &config, 1, &count);
    surface = eglCreateWindowSurface(display, config, 0, nullptr);
    const EGLint context[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(display, config, EGL_NO_CONTEXT, context);
    eglMakeCurrent(display, surface, surface, ctx);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
