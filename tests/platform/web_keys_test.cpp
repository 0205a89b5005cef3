// The web backend's keys: each KeyboardEvent.code a browser sends for the keys of a PC keyboard
// gives the virtual-key code, scan code and extended bit Windows gives; letters and digits follow
// the layout (keyCode); keypad keys follow NumLock (the event's key); unknown codes are dropped.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/web/web_keys.h"

namespace {

struct DomCase {
    const char* code;
    const char* key;
    unsigned long keyCode;
    int vk;
    int scan;
    bool extended;
};

const DomCase kCases[] = {
    {"KeyA", "a", 'A', 'A', 0x1E, false},          {"KeyD", "d", 'D', 'D', 0x20, false},
    {"KeyL", "l", 'L', 'L', 0x26, false},          {"KeyZ", "z", 'Z', 'Z', 0x2C, false},
    {"Digit0", "0", '0', '0', 0x0B, false},        {"Digit9", "9", '9', '9', 0x0A, false},
    {"Escape", "Escape", 27, VK_ESCAPE, 0x01, false},
    {"Enter", "Enter", 13, VK_RETURN, 0x1C, false}, {"NumpadEnter", "Enter", 13, VK_RETURN, 0x1C, true},
    {"Space", " ", 32, VK_SPACE, 0x39, false},     {"Tab", "Tab", 9, VK_TAB, 0x0F, false},
    {"ArrowLeft", "ArrowLeft", 37, VK_LEFT, 0x4B, true},
    {"ArrowRight", "ArrowRight", 39, VK_RIGHT, 0x4D, true},
    {"ArrowUp", "ArrowUp", 38, VK_UP, 0x48, true}, {"ArrowDown", "ArrowDown", 40, VK_DOWN, 0x50, true},
    {"ShiftLeft", "Shift", 16, VK_SHIFT, 0x2A, false}, {"ShiftRight", "Shift", 16, VK_SHIFT, 0x36, false},
    {"ControlRight", "Control", 17, VK_CONTROL, 0x1D, true},
    {"MetaLeft", "Meta", 91, VK_LWIN, 0x5B, true}, {"ContextMenu", "ContextMenu", 93, VK_APPS, 0x5D, true},
    {"Quote", "'", 222, VK_OEM_7, 0x28, false},    {"Backquote", "`", 192, VK_OEM_3, 0x29, false},
    {"IntlBackslash", "\\", 226, VK_OEM_102, 0x56, false},
    {"F1", "F1", 112, VK_F1, 0x3B, false},         {"F12", "F12", 123, VK_F12, 0x58, false},
    {"Delete", "Delete", 46, VK_DELETE, 0x53, true}, {"PageDown", "PageDown", 34, VK_NEXT, 0x51, true},
    // The keypad: its digit with NumLock on, the movement it names with NumLock off.
    {"Numpad4", "4", 100, VK_NUMPAD4, 0x4B, false}, {"Numpad4", "ArrowLeft", 37, VK_LEFT, 0x4B, false},
    {"NumpadDecimal", ".", 110, VK_DECIMAL, 0x53, false},
    {"NumpadDecimal", "Delete", 46, VK_DELETE, 0x53, false},
    {"NumpadDivide", "/", 111, VK_DIVIDE, 0x35, true},
    // A French layout: the key in the place of Q types A and is the A key; its top row types
    // symbols, so those keys go by their place.
    {"KeyQ", "a", 'A', 'A', 0x10, false},          {"Digit1", "&", '1', '1', 0x02, false},
    {"Semicolon", "m", 'M', 'M', 0x27, false},
};

KeyMessage Translate(const DomCase& c, bool down) {
    DomKeyEvent e = {c.code, c.key, c.keyCode, down, false, false, false};
    return TranslateKey(KeyInputFromDom(e, false));
}

TEST(WebKeys, EachCodeGivesWindowsKeyAndScanCode) {
    for (const DomCase& c : kCases) {
        SCOPED_TRACE(std::string(c.code) + " key " + c.key);
        KeyMessage down = Translate(c, true);
        EXPECT_EQ(down.message, UINT(WM_KEYDOWN));
        EXPECT_EQ(down.wParam, WPARAM(c.vk));
        EXPECT_EQ((down.lParam >> 16) & 0xFF, c.scan);
        EXPECT_EQ((down.lParam >> 24) & 1, c.extended ? 1 : 0);
        KeyMessage up = Translate(c, false);
        EXPECT_EQ(up.message, UINT(WM_KEYUP));
        EXPECT_EQ(up.wParam, WPARAM(c.vk));
        EXPECT_EQ(up.lParam & 0xC0000000, LPARAM(0xC0000000));
    }
}

TEST(WebKeys, UnknownCodesAreDropped) {
    for (const char* code : {"", "Unidentified", "keya", "KeyA ", "Fn", "NumpadFoo"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ScancodeFromDomCode(code), 0);
        DomKeyEvent e = {code, "a", 'A', true, false, false, false};
        EXPECT_EQ(TranslateKey(KeyInputFromDom(e, false)).message, 0u);
    }
    EXPECT_EQ(ScancodeFromDomCode(nullptr), 0);
    DomKeyEvent none = {nullptr, nullptr, 0, true, false, false, false};
    EXPECT_EQ(TranslateKey(KeyInputFromDom(none, false)).message, 0u);
}

// Alt and F10 as system keys, a repeat's previous-state bit, and Alt's release after use.
TEST(WebKeys, SystemKeysAndRepeats) {
    DomKeyEvent altDown = {"AltLeft", "Alt", 18, true, false, true, false};
    KeyMessage alt = TranslateKey(KeyInputFromDom(altDown, false));
    EXPECT_EQ(alt.message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(alt.wParam, WPARAM(VK_MENU));
    EXPECT_EQ((alt.lParam >> 16) & 0x1FF, 0x38);
    DomKeyEvent altGr = {"AltRight", "AltGraph", 18, true, false, true, true};
    KeyMessage right = TranslateKey(KeyInputFromDom(altGr, false));
    EXPECT_EQ(right.wParam, WPARAM(VK_MENU));
    EXPECT_EQ((right.lParam >> 16) & 0x1FF, 0x138);  // extended
    DomKeyEvent f4 = {"F4", "F4", 115, true, false, true, false};
    KeyMessage altF4 = TranslateKey(KeyInputFromDom(f4, false));
    EXPECT_EQ(altF4.message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(altF4.lParam & (LPARAM(KF_ALTDOWN) << 16), LPARAM(KF_ALTDOWN) << 16);
    DomKeyEvent altUp = {"AltLeft", "Alt", 18, false, false, false, false};
    EXPECT_EQ(TranslateKey(KeyInputFromDom(altUp, true)).message, UINT(WM_KEYUP));
    EXPECT_EQ(TranslateKey(KeyInputFromDom(altUp, false)).message, UINT(WM_SYSKEYUP));
    DomKeyEvent f10 = {"F10", "F10", 121, true, false, false, false};
    EXPECT_EQ(TranslateKey(KeyInputFromDom(f10, false)).message, UINT(WM_SYSKEYDOWN));
    DomKeyEvent held = {"KeyD", "d", 'D', true, true, false, false};
    KeyMessage repeat = TranslateKey(KeyInputFromDom(held, false));
    EXPECT_EQ(repeat.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(repeat.lParam & (LPARAM(KF_REPEAT) << 16), LPARAM(KF_REPEAT) << 16);
}

}  // namespace
