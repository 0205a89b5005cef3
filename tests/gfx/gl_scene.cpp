// An offscreen OpenGL scene for the gfx tests, opened by the program's own window code.
#include "gl_scene.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>

#include "app/stage.h"
#include "app/window.h"
#include "gfx/frames.h"

// The program's own window, context and scene set-up; with no Data folder beside the test, the
// frame loading in it leaves every slot empty.
bool OpenScene() {
    if (RegisterWindowClass(NULL) == 0) return false;
    CurrentWindow().hwnd = CreateMainWindow(NULL);
    if (CurrentWindow().hwnd == NULL || !EnableOpenGL()) return false;
    InitializeGLScene();
    ResetScene();
    return true;
}

void ResetScene() {
    glClear(GL_COLOR_BUFFER_BIT);
    UnloadTextures();
}

Rgb PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, winY - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
