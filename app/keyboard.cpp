// The window procedure: key messages become the key and rel tables; Escape and the window's
// destruction become the quit message.
#include "app/keyboard.h"

namespace {

bool IsTableCode(WPARAM code) { return code <= 255; }

// A key released while Alt is held arrives as WM_SYSKEYUP; it is recorded like any release so
// that the key does not stay down for good.
void RecordRelease(WPARAM code) {
    if (IsTableCode(code)) CurrentKeys().rel[code] = 1;
}

// Losing the keyboard focus, or a modal menu or move/size loop taking the keyboard: every key
// that is down gets its release, so the next key release clears it instead of leaving it held
// for good (the loop eats the key-ups that come while it runs).
void ReleaseAllHeld() {
    KeyTables& k = CurrentKeys();
    for (int code = 0; code < 256; ++code) {
        if (k.key[code]) k.rel[code] = 1;
    }
}

// The system commands whose default handling runs a modal loop: the system menu (from the
// keyboard or the mouse), moving and sizing. The low four bits are the system's own.
bool StartsModalLoop(WPARAM command) {
    switch (command & 0xFFF0) {
    case SC_KEYMENU:
    case SC_MOUSEMENU:
    case SC_MOVE:
    case SC_SIZE:
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT CALLBACK WinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostQuitMessage(0);
        } else if (IsTableCode(wParam)) {
            CurrentKeys().key[wParam] = 1;
            CurrentKeys().rel[wParam] = 0;
        }
        return 0;
    case WM_KEYUP:
        RecordRelease(wParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SYSKEYUP:
        RecordRelease(wParam);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KILLFOCUS:
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        ReleaseAllHeld();
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
        if (StartsModalLoop(wParam)) ReleaseAllHeld();
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}
