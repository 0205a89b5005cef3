// The program's one window and its OpenGL context; the window's handles as one value.
#ifndef STAGE_APP_WINDOW_H
#define STAGE_APP_WINDOW_H

#include <windows.h>

extern const char winClassName[];
extern const char winTitle[];
const int winX = 640;   // client width, viewport and projection width
const int winY = 480;   // client height

struct MainWindow {
    HWND hwnd;
    HDC hDC;
    HGLRC hRC;
};

bool operator==(const MainWindow& a, const MainWindow& b);
inline bool operator!=(const MainWindow& a, const MainWindow& b) { return !(a == b); }

// The current program's handles, which the window functions act on (app/program_state.h).
MainWindow& CurrentWindow();

// Start-up steps 1 and 2: register the class (0 on failure), then create the window.
ATOM RegisterWindowClass(HINSTANCE hInstance);
HWND CreateMainWindow(HINSTANCE hInstance);
// Device context, pixel format and a current context; 1, or 0 when no context could be made current.
int EnableOpenGL();
// The two halves of the scene set-up around the loading of the frames (app/stage.h composes
// InitializeGLScene of them): the pixel projection; then the clear colour and blending, and one
// black frame presented.
void SetPixelProjection();
void SetClearAndBlending();
// Releases the context and the device context, in reverse order of EnableOpenGL.
int ReleaseOpenGL();

#endif
