// The window (fixed 640 x 480 client area, title bar and close box, not resizable) and its
// double-buffered OpenGL context with a pixel projection and alpha blending.
#include "app/window.h"

#include <GL/gl.h>

#include "app/keyboard.h"

const char winClassName[] = "WinClass";
const char winTitle[] = "K52807 : WASD, Arrows, IJKL (Vorlent)";

namespace {

const DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
const DWORD kFrameStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
const int kWindowLeft = 384;
const int kWindowTop = 128;

}  // namespace

bool operator==(const MainWindow& a, const MainWindow& b) {
    return a.hwnd == b.hwnd && a.hDC == b.hDC && a.hRC == b.hRC;
}

ATOM RegisterWindowClass(HINSTANCE hInstance) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WinProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // Win32 takes a system colour index plus one here, so that index 0 differs from a null brush.
    wc.hbrBackground = (HBRUSH)(COLOR_SCROLLBAR + 1);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = winClassName;
    wc.hIconSm = LoadIconA(NULL, IDI_APPLICATION);
    return RegisterClassExA(&wc);
}

HWND CreateMainWindow(HINSTANCE hInstance) {
    RECT rect = {0, 0, winX, winY};
    // Grows the client rectangle by the frame, so left and top turn negative and the differences
    // below give the outer size.
    AdjustWindowRectEx(&rect, kFrameStyle, FALSE, kExStyle);
    return CreateWindowExA(kExStyle, winClassName, winTitle,
                           kFrameStyle | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, kWindowLeft, kWindowTop,
                           rect.right - rect.left, rect.bottom - rect.top, NULL, NULL, hInstance,
                           NULL);
}

int EnableOpenGL() {
    MainWindow& w = CurrentWindow();
    w.hDC = GetDC(w.hwnd);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(w.hDC, &pfd);
    // The pixel format has to be on the device context before wglCreateContext, which builds the
    // context for that format.
    SetPixelFormat(w.hDC, format, &pfd);
    w.hRC = wglCreateContext(w.hDC);
    // Nothing can be drawn or loaded without a current context, so that one result is reported.
    // wglMakeCurrent with a null context succeeds (it only releases), so hRC is checked too.
    BOOL made = wglMakeCurrent(w.hDC, w.hRC);
    return w.hRC != NULL && made ? 1 : 0;
}

void SetPixelProjection() {
    glViewport(0, 0, winX, winY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is winY and top is 0, so y runs downwards: (0, 0) is the top left corner and (640,
    // 480) the bottom right.
    glOrtho(0, winX, winY, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetClearAndBlending() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 4.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SwapBuffers(CurrentWindow().hDC);
}

int ReleaseOpenGL() {
    MainWindow& w = CurrentWindow();
    // The context is made non-current before it is deleted, and the device context goes last
    // because the rendering context was made on it.
    wglMakeCurrent(NULL, NULL);
    wglDeleteContext(w.hRC);
    ReleaseDC(w.hwnd, w.hDC);
    return 1;
}
