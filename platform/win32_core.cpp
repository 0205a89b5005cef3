// The backend-independent half of the Win32 subset: window classes, the one window, the thread's
// message queue with its quit flag, default window handling, device contexts and WGL handles.
#include <windows.h>

#include <deque>
#include <string>
#include <strings.h>

#include "platform/clock.h"
#include "platform/program_events.h"
#include "platform/system_keys.h"
#include "backend.h"

namespace {

const int kMaxClasses = 16;

struct WindowClass {
    std::string name;
    WNDCLASSEXA wc;
};

struct Window {
    bool alive = false;
    bool focused = false;  // its procedure has had WM_SETFOCUS more recently than WM_KILLFOCUS
    WNDPROC proc = nullptr;
};

// All state of the core: one thread, one queue, one top-level window.
struct Core {
    WindowClass classes[kMaxClasses];
    int classCount = 0;
    Window window;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    // The keyboard as the posted events left it (platform/program_events.h); its menuKey is Alt or
    // F10 when it was the last key down the default handling saw.
    EventKeyboard keyboard = {};
};

Core core;

// Handle values stand for the one window, its one device context and the stock resources.
HWND const kWindow = reinterpret_cast<HWND>(uintptr_t(0x1000));
HDC const kWindowDC = reinterpret_cast<HDC>(uintptr_t(0x2000));
HICON const kStockIcon = reinterpret_cast<HICON>(uintptr_t(0x3000));
HCURSOR const kStockCursor = reinterpret_cast<HCURSOR>(uintptr_t(0x3001));

bool IsLive(HWND hwnd) { return hwnd == kWindow && core.window.alive; }

bool IsStockName(LPCSTR name) { return name == MAKEINTRESOURCEA(32512); }

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd != nullptr && msg.hwnd != hwnd) return false;
    return InRange(msg.message, filterMin, filterMax);
}

// Every message reaches the window procedure through here; the focus messages are noted on the way.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) core.window.focused = true;
    if (message == WM_KILLFOCUS) core.window.focused = false;
    return core.window.proc(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CoreMainWindow() { return core.window.alive ? kWindow : nullptr; }

EventKeyboard& CoreKeyboard() { return core.keyboard; }

bool CoreKeyPosted(int vk) {
    return vk >= 1 && vk <= 254 && ((core.keyboard.down[vk / 64] >> (vk % 64)) & 1u) != 0;
}

unsigned int ReadClock(void) { return BackendClock(); }

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    if (wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr) return 0;
    if (core.classCount == kMaxClasses) return 0;
    for (int i = 0; i < core.classCount; ++i) {
        if (strcasecmp(core.classes[i].name.c_str(), wc->lpszClassName) == 0) return 0;
    }
    WindowClass& slot = core.classes[core.classCount++];
    slot.name = wc->lpszClassName;
    slot.wc = *wc;
    return static_cast<ATOM>(0xC000 + core.classCount);
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR name) {
    return hInstance == nullptr && IsStockName(name) ? kStockIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR name) {
    return hInstance == nullptr && IsStockName(name) ? kStockCursor : nullptr;
}

// The window manager draws the caption and borders outside the window this layer opens,
// so the outer rectangle of a window equals its client rectangle.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect != nullptr; }

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (className == nullptr || parent != nullptr || core.window.alive) return nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    const WindowClass* cls = nullptr;
    for (int i = 0; i < core.classCount; ++i) {
        if (strcasecmp(core.classes[i].name.c_str(), className) == 0) cls = &core.classes[i];
    }
    if (cls == nullptr) return nullptr;
    if (!BackendOpenWindow(title ? title : "", x, y, width, height, (style & WS_VISIBLE) != 0)) {
        return nullptr;
    }
    core.window.alive = true;
    core.window.focused = false;
    const uintptr_t menuKey = core.keyboard.menuKey;
    core.keyboard = EventKeyboard{};
    core.keyboard.menuKey = menuKey;
    core.window.proc = cls->wc.lpfnWndProc;
    SendMessageA(kWindow, WM_CREATE, 0, 0);
    return kWindow;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    if (!IsLive(hwnd)) return FALSE;
    BackendShowWindow(cmdShow != SW_HIDE);
    return TRUE;
}

HWND WINAPI SetFocus(HWND hwnd) {
    if (!IsLive(hwnd)) return nullptr;
    BackendFocusWindow();
    return kWindow;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    if (!IsLive(hwnd)) return FALSE;
    // Windows takes the keyboard focus from a window before destroying it.
    if (core.window.focused) SendMessageA(hwnd, WM_KILLFOCUS, 0, 0);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    core.window.alive = false;
    BackendCloseWindow();
    // Messages posted to a destroyed window are dropped, as Windows does.
    std::deque<MSG> kept;
    for (const MSG& msg : core.queue) {
        if (msg.hwnd != hwnd) kept.push_back(msg);
    }
    core.queue.swap(kept);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return IsLive(hwnd) ? TRUE : FALSE; }

SHORT WINAPI GetAsyncKeyState(int vk) {
    if (vk < 1 || vk > 254) return 0;
    return BackendKeyDown(vk) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr && !IsLive(hwnd)) return FALSE;
    MSG msg = {};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ReadClock();
    core.queue.push_back(msg);
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLive(hwnd)) return 0;
    return Deliver(hwnd, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    core.quitPending = true;
    core.quitCode = exitCode;
}

// Posted messages come first, then the backend's new input, then the quit message: WM_QUIT
// comes out only once everything pending before it has been taken.
namespace {

// The first queued message that matches, or the quit message once none is left.
__attribute__((noinline)) BOOL TakeQueued(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    for (auto it = core.queue.begin(); it != core.queue.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
        *out = *it;
        if (removeMsg & PM_REMOVE) core.queue.erase(it);
        return TRUE;
    }
    if (core.quitPending && hwnd == nullptr && InRange(WM_QUIT, filterMin, filterMax)) {
        MSG msg = {};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(core.quitCode);
        msg.time = ReadClock();
        *out = msg;
        if (removeMsg & PM_REMOVE) core.quitPending = false;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The queue is looked at once the backend has posted what is pending, and before that when it
// holds anything (which is then taken first). Most calls find it empty both times and no quit
// pending (the main loop waiting for its next tick): they take the short way.
BOOL WINAPI PeekMessageA(LPMSG out, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (out == nullptr) return FALSE;
    if (!core.queue.empty()) {
        for (auto it = core.queue.begin(); it != core.queue.end(); ++it) {
            if (Matches(*it, hwnd, filterMin, filterMax)) return TakeQueued(out, hwnd, filterMin, filterMax, removeMsg);
        }
    }
    BackendPollEvents();
    if (core.queue.empty() && !core.quitPending) return FALSE;
    return TakeQueued(out, hwnd, filterMin, filterMax, removeMsg);
}

// Characters are not generated: the program reads key messages only.
BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    return msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || !IsLive(msg->hwnd)) return 0;
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        core.keyboard.menuKey = (wParam == VK_MENU || wParam == VK_F10) ? wParam : 0;
        if (wParam == VK_F4 && (lParam & kKeyAltBit)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYDOWN:
        core.keyboard.menuKey = 0;
        return 0;
    // Alt or F10 pressed and released alone asks for the keyboard menu. There are no menus here,
    // so the command reaches the window procedure and its default handling does nothing more.
    case WM_SYSKEYUP:
    case WM_KEYUP: {
        bool alone = wParam != 0 && wParam == core.keyboard.menuKey;
        core.keyboard.menuKey = 0;
        if (alone) SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

HDC WINAPI GetDC(HWND hwnd) { return IsLive(hwnd) ? kWindowDC : nullptr; }

int WINAPI ReleaseDC(HWND, HDC hdc) { return hdc == kWindowDC ? 1 : 0; }

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (hdc != kWindowDC || pfd == nullptr) return 0;
    if (!(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
    if (hdc != kWindowDC || format != 1 || pfd == nullptr) return FALSE;
    return BackendSetPixelFormat(pfd) ? TRUE : FALSE;
}

BOOL WINAPI SwapBuffers(HDC hdc) {
    if (hdc != kWindowDC) return FALSE;
    BackendSwapBuffers();
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc) {
    if (hdc != kWindowDC) return nullptr;
    return static_cast<HGLRC>(BackendCreateContext());
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
    if (hglrc == nullptr) return BackendMakeCurrent(nullptr) ? TRUE : FALSE;
    if (hdc != kWindowDC) return FALSE;
    return BackendMakeCurrent(hglrc) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
    if (hglrc == nullptr) return FALSE;
    BackendDeleteContext(hglrc);
    return TRUE;
}
