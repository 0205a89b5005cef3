// Test probe for Wine: SOIL, as linked into stage.exe, loads the program's test image with the
// program's flags under Wine's OpenGL. Run in a folder with PNG9/; prints "texture N" (0 when
// the load failed) and exits 0 only for a texture name other than 0.
#include <windows.h>

#include <GL/gl.h>
#include <SOIL/SOIL.h>

#include <cstdio>

#include "app/startup_image.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A hidden window with the program's pixel format and a current OpenGL context; false without.
bool MakeContext(HINSTANCE instance) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = "SoilProbe";
    if (!RegisterClassExA(&wc)) return false;
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "soil probe", WS_POPUP, 0, 0, 64, 64, NULL,
                                NULL, instance, NULL);
    if (hwnd == NULL) return false;
    HDC dc = GetDC(hwnd);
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
    return rc != NULL && wglMakeCurrent(dc, rc);
}

}  // namespace

int main() {
    if (!MakeContext(GetModuleHandleA(NULL))) {
        std::printf("no context\n");
        return 2;
    }
    unsigned int texture = SOIL_load_OGL_texture(kTestImagePath, SOIL_LOAD_AUTO,
                                                 SOIL_CREATE_NEW_ID, kTestImageFlags);
    std::printf("texture %u\n", texture);
    if (texture == 0) std::printf("soil: %s\n", SOIL_last_result());
    std::fflush(stdout);
    return texture != 0 ? 0 : 1;
}
