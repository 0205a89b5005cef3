// The program's one window and its OpenGL context.
#ifndef STAGE_APP_WINDOW_H
#define STAGE_APP_WINDOW_H

#include <windows.h>

extern const char winClassName[];
extern const char winTitle[];
extern const int winX;   // client width, viewport and projection width
extern const int winY;   // client height
extern HWND hwnd;
extern HDC hDC;
extern HGLRC hRC;

// Start-up steps 1 and 2: register the class (0 on failure), then create the window.
ATOM RegisterWindowClass(HINSTANCE hInstance);
HWND CreateMainWindow(HINSTANCE hInstance);
// Device context, pixel format and a current context; 1, or 0 when no context could be made current.
int EnableOpenGL();
// Pixel projection, the frame textures, clear colour and blending; presents one black frame.
int InitializeGLScene();
// Releases the context and the device context, in reverse order of EnableOpenGL.
int ReleaseOpenGL();

#endif
