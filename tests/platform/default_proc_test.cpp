// The core's default window handling, as Windows' (checked under Wine): Alt or F10 pressed and
// released alone asks for the keyboard menu, Alt+F4 and the close box close the window, and a
// window destroyed while it has the focus loses it first.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    bool operator==(const Seen& o) const { return message == o.message && wParam == o.wParam; }
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << std::hex << "(0x" << s.message << ", 0x" << s.wParam << ")" << std::dec;
}

std::vector<Seen> seen;

// Records what the program's window procedure would see and passes it on, as key_spy does.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSCOMMAND || msg == WM_CLOSE || msg == WM_KILLFOCUS || msg == WM_DESTROY) {
        seen.push_back({msg, wParam});
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Opens the window, posts the messages, handles them all, then destroys the window if it is
// still there; returns what the procedure recorded.
std::vector<Seen> RunMessages(const std::vector<Posted>& posted) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "DefaultProcTest";
        registered = RegisterClassExA(&wc) != 0;
    }
    HWND hwnd = CreateWindowExA(0, "DefaultProcTest", "t", WS_POPUP, 0, 0, 64, 64, NULL, NULL,
                                NULL, NULL);
    if (hwnd == NULL) return {{0, 0}};
    for (const Posted& p : posted) PostMessageA(hwnd, p.message, p.wParam, p.lParam);
    seen.clear();
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            continue;
        }
        DispatchMessageA(&msg);
    }
    std::vector<Seen> result = seen;
    if (!quit) {
        DestroyWindow(hwnd);
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }
    return result;
}

const LPARAM kAltDown = 0x20380001;
const LPARAM kAltUp = LPARAM(0xC0380001u);

struct Case {
    const char* what;
    std::vector<Posted> posted;
    std::vector<Seen> expected;
};

TEST(DefaultProc, KeyboardMenuCloseAndFocusAsOnWindows) {
    const std::vector<Case> cases = {
        {"F10 alone",
         {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_SYSKEYUP, VK_F10, LPARAM(0xC0440001u)}},
         {{WM_SYSCOMMAND, SC_KEYMENU}}},
        {"Alt alone", {{WM_SYSKEYDOWN, VK_MENU, kAltDown}, {WM_SYSKEYUP, VK_MENU, kAltUp}},
         {{WM_SYSCOMMAND, SC_KEYMENU}}},
        {"Alt used with X",
         {{WM_SYSKEYDOWN, VK_MENU, kAltDown}, {WM_SYSKEYDOWN, 'X', 0x202D0001},
          {WM_SYSKEYUP, 'X', LPARAM(0xE02D0001u)}, {WM_KEYUP, VK_MENU, kAltUp}},
         {}},
        {"F10 with a key between",
         {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_KEYDOWN, 'A', 0x001E0001},
          {WM_SYSKEYUP, VK_F10, LPARAM(0xC0440001u)}},
         {}},
        {"Alt+F4",
         {{WM_SYSKEYDOWN, VK_MENU, kAltDown}, {WM_SYSKEYDOWN, VK_F4, 0x203E0001}},
         {{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}, {WM_DESTROY, 0}}},
        {"close box with the focus",
         {{WM_SETFOCUS, 0, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0}},
         {{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}, {WM_KILLFOCUS, 0}, {WM_DESTROY, 0}}},
        {"focus lost before the close",
         {{WM_SETFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0}},
         {{WM_KILLFOCUS, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}, {WM_DESTROY, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunMessages(c.posted), c.expected) << c.what;
    }
}

}  // namespace
