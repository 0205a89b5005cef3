// A test program: opens a window like the program's and prints every message its window
// procedure receives, one line each. Built on our Win32 layer and, for Wine, for Windows.
#include <windows.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Opens a 640 by 480 OpenGL window and writes what reaches its window procedure to stdout, one
// flushed line per message. WinMain registers the class, creates the window, sets its pixel
// format, makes a context current, and then prints the framebuffer's sizes on a "ready" line.
// After that it alternates between emptying the message queue and drawing blank frames. Destroying
// the window posts the quit message that ends the loop, and a "quit" line comes last. Each setup
// failure has its own exit status, 3 to 6.
const char kClassName[] = "KeySpy";
const char kTitle[] = "stage key spy";

// Null for a message outside this list makes SpyProc print the message's number instead.
const char* MessageName(UINT msg) {
    switch (msg) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_CREATE: return "WM_CREATE";
    default: return nullptr;
    }
}

// "WM_KEYDOWN 0x41 0x001e0001": message, wParam, lParam's 32 bits.
LRESULT CALLBACK SpyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const char* name = MessageName(msg);
    if (name != nullptr) {
        // lParam is cut to 32 bits first, because on 64-bit Windows a key release can arrive
        // sign-extended: 0xffffffffc01e0001 prints as 0xc01e0001.
        std::printf("%s 0x%02lx 0x%08lx\n", name, static_cast<unsigned long>(wParam),
                    static_cast<unsigned long>(static_cast<uint32_t>(lParam)));
    } else {
        std::printf("message 0x%04x 0x%02lx 0x%08lx\n", msg, static_cast<unsigned long>(wParam),
                    static_cast<unsigned long>(static_cast<uint32_t>(lParam)));
    }
    // Output to a pipe or file is buffered in blocks, so without the flush a reader would get
    // these lines late.
    std::fflush(stdout);
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    // WM_CLOSE takes this path too: the default handling destroys the window, which brings
    // WM_DESTROY and then the quit message.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The program's descriptor, or with --alpha one the window was not opened for (8 alpha bits,
// 24 depth bits), which makes the backend pick another visual.
PIXELFORMATDESCRIPTOR Descriptor(bool alpha) {
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = alpha ? 24 : 16;
    pfd.cAlphaBits = alpha ? 8 : 0;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// "ready r g b a depth double": the framebuffer of the context, once it is current.
void PrintFormat() {
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0;
    GLboolean doubleBuffer = GL_FALSE;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    std::printf("ready %d %d %d %d %d %d\n", red, green, blue, alpha, depth, doubleBuffer ? 1 : 0);
    std::fflush(stdout);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR cmdLine, int) {
    // A plain substring search, so the option counts anywhere in the command line, even inside a
    // longer word.
    bool alpha = cmdLine != nullptr && std::strstr(cmdLine, "--alpha") != nullptr;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SpyProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) return 3;
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    RECT rect = {0, 0, 640, 480};
    // Grows the rectangle by the caption and borders so that the client area stays 640 by 480.
    // Left and top go negative, hence the differences used for the size below.
    AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW);
    // SpyProc already runs inside this call, so its first lines come before "ready".
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, kClassName, kTitle, style, 384, 128,
                                rect.right - rect.left, rect.bottom - rect.top, NULL, NULL,
                                hInstance, NULL);
    if (hwnd == NULL) {
        std::fprintf(stderr, "key_spy: no window\n");
        return 4;
    }
    HDC dc = GetDC(hwnd);
    PIXELFORMATDESCRIPTOR pfd = Descriptor(alpha);
    // ChoosePixelFormat returns 0 on failure, which SetPixelFormat refuses, so one test covers
    // both. The format must be set before the context is created.
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) {
        std::fprintf(stderr, "key_spy: pixel format refused\n");
        return 5;
    }
    HGLRC rc = wglCreateContext(dc);
    if (rc == NULL || !wglMakeCurrent(dc, rc)) {
        std::fprintf(stderr, "key_spy: no OpenGL context\n");
        return 6;
    }
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    PrintFormat();
    MSG msg = {};
    for (;;) {
        // The null window handle matters: WM_QUIT belongs to the thread, not to a window, and a
        // filter on hwnd would miss it.
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // PeekMessageA returns nonzero for WM_QUIT as for other messages, so the loop has to
            // test for it.
            if (msg.message == WM_QUIT) break;
            // Posts the character messages for key presses, which SpyProc then prints by number,
            // WM_CHAR as 0x0102.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(dc);
        // Reached only with an empty queue; the pause keeps the idle loop from taking a whole
        // processor core.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("quit %d\n", static_cast<int>(msg.wParam));
    std::fflush(stdout);
    wglMakeCurrent(NULL, NULL);
    wglDeleteContext(rc);
    ReleaseDC(hwnd, dc);
    return static_cast<int>(msg.wParam);
}
