// An offscreen OpenGL scene for the gfx tests, opened through the Win32 subset like the program.
#include "gl_scene.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "gfx/frames.h"
#include "gfx/texture.h"

namespace {

const int kWidth = 640;
const int kHeight = 480;

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool OpenScene() {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "GfxTest";
    if (RegisterClassExA(&wc) == 0) return false;
    HWND window = CreateWindowExA(0, "GfxTest", "gfx test", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0,
                                  kWidth, kHeight, NULL, NULL, NULL, NULL);
    if (window == NULL) return false;
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) return false;
    HGLRC rc = wglCreateContext(dc);
    if (rc == NULL || !wglMakeCurrent(dc, rc)) return false;

    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 4.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ResetScene();
    return true;
}

void ResetScene() {
    glClear(GL_COLOR_BUFFER_BIT);
    for (TextureImage& t : textures) {
        std::free(t.pixels);
        t = TextureImage{};
    }
    TEMP_TL = 0;
}

Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
