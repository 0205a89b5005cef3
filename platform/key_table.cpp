// The one key table of the backends: each physical key's virtual-key code and PC scan code,
// letters and digits by the layout's symbol, and the translation of an SDL key event into the
// program's key event and the key message Windows would post for it.
#include "platform/key_table.h"
#include "platform/system_keys.h"

#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace {

// Virtual-key codes the Win32 subset does not name: media, browser and volume keys.
const int kVkBrowserBack = 0xA6;
const int kVkBrowserForward = 0xA7;
const int kVkBrowserRefresh = 0xA8;
const int kVkBrowserStop = 0xA9;
const int kVkBrowserSearch = 0xAA;
const int kVkBrowserFavorites = 0xAB;
const int kVkBrowserHome = 0xAC;
const int kVkVolumeMute = 0xAD;
const int kVkVolumeDown = 0xAE;
const int kVkVolumeUp = 0xAF;
const int kVkMediaNext = 0xB0;
const int kVkMediaPrev = 0xB1;
const int kVkMediaStop = 0xB2;
const int kVkMediaPlay = 0xB3;
const int kVkLaunchMail = 0xB4;
const int kVkLaunchMedia = 0xB5;
const int kVkLaunchApp1 = 0xB6;
const int kVkLaunchApp2 = 0xB7;

const bool E = true;   // extended key: lParam bit 24
// The flag separates keys that share a scan code: 0x1C is Return with N and keypad Enter with E,
// and 0x47 is keypad 7 with N and Home with E.
const bool N = false;

// One physical key. The rows below fill the fields by position, so reordering them here would
// silently change the meaning of the whole table, because four of the five are plain ints.
struct KeyRow {
    int scancode;      // SDL_Scancode
    int vk;            // virtual-key code
    int vkNumLockOff;  // keypad keys with NumLock off; 0 when the key does not depend on it
    // Select, Execute and Help have 0 here, so a message for one of them carries no scan code.
    int scan;          // PC (set 1) scan code, lParam bits 16-23
    bool extended;
};

// A scancode has at most one row, but a virtual-key code may have several: both Shift keys give
// VK_SHIFT and differ in scan code (0x2A and 0x36), while both Control keys give VK_CONTROL with
// 0x1D and differ only in the extended flag. The order of the rows does not matter to the lookup.
const KeyRow kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0, 0x1E, N}, {SDL_SCANCODE_B, 'B', 0, 0x30, N},
    {SDL_SCANCODE_C, 'C', 0, 0x2E, N}, {SDL_SCANCODE_D, 'D', 0, 0x20, N},
    {SDL_SCANCODE_E, 'E', 0, 0x12, N}, {SDL_SCANCODE_F, 'F', 0, 0x21, N},
    {SDL_SCANCODE_G, 'G', 0, 0x22, N}, {SDL_SCANCODE_H, 'H', 0, 0x23, N},
    {SDL_SCANCODE_I, 'I', 0, 0x17, N}, {SDL_SCANCODE_J, 'J', 0, 0x24, N},
    {SDL_SCANCODE_K, 'K', 0, 0x25, N}, {SDL_SCANCODE_L, 'L', 0, 0x26, N},
    {SDL_SCANCODE_M, 'M', 0, 0x32, N}, {SDL_SCANCODE_N, 'N', 0, 0x31, N},
    {SDL_SCANCODE_O, 'O', 0, 0x18, N}, {SDL_SCANCODE_P, 'P', 0, 0x19, N},
    {SDL_SCANCODE_Q, 'Q', 0, 0x10, N}, {SDL_SCANCODE_R, 'R', 0, 0x13, N},
    {SDL_SCANCODE_S, 'S', 0, 0x1F, N}, {SDL_SCANCODE_T, 'T', 0, 0x14, N},
    {SDL_SCANCODE_U, 'U', 0, 0x16, N}, {SDL_SCANCODE_V, 'V', 0, 0x2F, N},
    {SDL_SCANCODE_W, 'W', 0, 0x11, N}, {SDL_SCANCODE_X, 'X', 0, 0x2D, N},
    {SDL_SCANCODE_Y, 'Y', 0, 0x15, N}, {SDL_SCANCODE_Z, 'Z', 0, 0x2C, N},

    {SDL_SCANCODE_1, '1', 0, 0x02, N}, {SDL_SCANCODE_2, '2', 0, 0x03, N},
    {SDL_SCANCODE_3, '3', 0, 0x04, N}, {SDL_SCANCODE_4, '4', 0, 0x05, N},
    {SDL_SCANCODE_5, '5', 0, 0x06, N}, {SDL_SCANCODE_6, '6', 0, 0x07, N},
    {SDL_SCANCODE_7, '7', 0, 0x08, N}, {SDL_SCANCODE_8, '8', 0, 0x09, N},
    {SDL_SCANCODE_9, '9', 0, 0x0A, N}, {SDL_SCANCODE_0, '0', 0, 0x0B, N},

    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0x1C, N},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0x01, N},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0x0E, N},
    {SDL_SCANCODE_TAB, VK_TAB, 0, 0x0F, N},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0x39, N},

    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 0x0C, N},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 0x0D, N},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 0x1A, N},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 0x1B, N},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0, 0x2B, N},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0, 0x2B, N},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 0x27, N},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0, 0x28, N},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0, 0x29, N},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 0x33, N},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 0x34, N},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 0x35, N},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0, 0x56, N},

    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0x3A, N},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0x46, N},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0x45, E},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0x45, N},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0x37, E},

    {SDL_SCANCODE_F1, VK_F1, 0, 0x3B, N},   {SDL_SCANCODE_F2, VK_F2, 0, 0x3C, N},
    {SDL_SCANCODE_F3, VK_F3, 0, 0x3D, N},   {SDL_SCANCODE_F4, VK_F4, 0, 0x3E, N},
    {SDL_SCANCODE_F5, VK_F5, 0, 0x3F, N},   {SDL_SCANCODE_F6, VK_F6, 0, 0x40, N},
    {SDL_SCANCODE_F7, VK_F7, 0, 0x41, N},   {SDL_SCANCODE_F8, VK_F8, 0, 0x42, N},
    {SDL_SCANCODE_F9, VK_F9, 0, 0x43, N},   {SDL_SCANCODE_F10, VK_F10, 0, 0x44, N},
    {SDL_SCANCODE_F11, VK_F11, 0, 0x57, N}, {SDL_SCANCODE_F12, VK_F12, 0, 0x58, N},
    {SDL_SCANCODE_F13, VK_F13, 0, 0x64, N}, {SDL_SCANCODE_F14, VK_F14, 0, 0x65, N},
    {SDL_SCANCODE_F15, VK_F15, 0, 0x66, N}, {SDL_SCANCODE_F16, VK_F16, 0, 0x67, N},
    {SDL_SCANCODE_F17, VK_F17, 0, 0x68, N}, {SDL_SCANCODE_F18, VK_F18, 0, 0x69, N},
    {SDL_SCANCODE_F19, VK_F19, 0, 0x6A, N}, {SDL_SCANCODE_F20, VK_F20, 0, 0x6B, N},
    {SDL_SCANCODE_F21, VK_F21, 0, 0x6C, N}, {SDL_SCANCODE_F22, VK_F22, 0, 0x6D, N},
    {SDL_SCANCODE_F23, VK_F23, 0, 0x6E, N}, {SDL_SCANCODE_F24, VK_F24, 0, 0x76, N},

    {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0x52, E},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0x53, E},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0x47, E},
    {SDL_SCANCODE_END, VK_END, 0, 0x4F, E},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0x49, E},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0x51, E},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0x4B, E},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0x4D, E},
    {SDL_SCANCODE_UP, VK_UP, 0, 0x48, E},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0x50, E},

    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52, N},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END, 0x4F, N},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN, 0x50, N},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT, 0x51, N},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT, 0x4B, N},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR, 0x4C, N},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT, 0x4D, N},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME, 0x47, N},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP, 0x48, N},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR, 0x49, N},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53, N},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 0x35, E},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 0x37, N},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 0x4A, N},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 0x4E, N},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 0x1C, E},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR, 0, 0x7E, N},

    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0, 0x2A, N},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0, 0x36, N},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0, 0x1D, N},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0, 0x1D, E},
    {SDL_SCANCODE_LALT, VK_MENU, 0, 0x38, N},
    {SDL_SCANCODE_RALT, VK_MENU, 0, 0x38, E},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0, 0x5B, E},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0, 0x5C, E},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0, 0x5D, E},
    {SDL_SCANCODE_MENU, VK_APPS, 0, 0x5D, E},

    {SDL_SCANCODE_SELECT, VK_SELECT, 0, 0, N},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE, 0, 0, N},
    {SDL_SCANCODE_HELP, VK_HELP, 0, 0, N},
    {SDL_SCANCODE_SLEEP, VK_SLEEP, 0, 0x5F, E},
    {SDL_SCANCODE_AC_BACK, kVkBrowserBack, 0, 0x6A, E},
    {SDL_SCANCODE_AC_FORWARD, kVkBrowserForward, 0, 0x69, E},
    {SDL_SCANCODE_AC_REFRESH, kVkBrowserRefresh, 0, 0x67, E},
    {SDL_SCANCODE_AC_STOP, kVkBrowserStop, 0, 0x68, E},
    {SDL_SCANCODE_AC_SEARCH, kVkBrowserSearch, 0, 0x65, E},
    {SDL_SCANCODE_AC_BOOKMARKS, kVkBrowserFavorites, 0, 0x66, E},
    {SDL_SCANCODE_AC_HOME, kVkBrowserHome, 0, 0x32, E},
    {SDL_SCANCODE_MUTE, kVkVolumeMute, 0, 0x20, E},
    {SDL_SCANCODE_AUDIOMUTE, kVkVolumeMute, 0, 0x20, E},
    {SDL_SCANCODE_VOLUMEDOWN, kVkVolumeDown, 0, 0x2E, E},
    {SDL_SCANCODE_VOLUMEUP, kVkVolumeUp, 0, 0x30, E},
    {SDL_SCANCODE_AUDIONEXT, kVkMediaNext, 0, 0x19, E},
    {SDL_SCANCODE_AUDIOPREV, kVkMediaPrev, 0, 0x10, E},
    {SDL_SCANCODE_AUDIOSTOP, kVkMediaStop, 0, 0x24, E},
    {SDL_SCANCODE_AUDIOPLAY, kVkMediaPlay, 0, 0x22, E},
    {SDL_SCANCODE_MAIL, kVkLaunchMail, 0, 0x6C, E},
    {SDL_SCANCODE_MEDIASELECT, kVkLaunchMedia, 0, 0x6D, E},
    {SDL_SCANCODE_COMPUTER, kVkLaunchApp1, 0, 0x6B, E},
    {SDL_SCANCODE_CALCULATOR, kVkLaunchApp2, 0, 0x21, E},
};

// The row of a scancode, or null for a key without one and for values out of SDL's range.
const KeyRow* FindKey(int scancode) {
    // No row lies outside these bounds, so the search would also end in null; the test only spares
    // it the walk.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return nullptr;
    for (const KeyRow& row : kKeys) {
        // The row is static data, so the pointer stays valid for the whole run and the caller
        // frees nothing.
        if (row.scancode == scancode) return &row;
    }
    // A key within SDL's range can still lack a row, for example the keypad's equals key; the
    // callers below turn the null into code 0 or a dropped event.
    return nullptr;
}

// Keypad 7 gives VK_NUMPAD7 (0x67) with NumLock on and VK_HOME (0x24) with it off. Keypad plus has
// 0 in the second field and gives VK_ADD either way.
int RowVirtualKey(const KeyRow& row, bool numLock) {
    return (!numLock && row.vkNumLockOff != 0) ? row.vkNumLockOff : row.vk;
}

// The keys of the main block whose symbol a layout chooses: letters, digits and punctuation
// (the OEM codes). Arrows, the keypad, function and modifier keys keep their codes in every
// layout.
bool IsTypingKey(int vk) {
    // The tests rely on the codes being contiguous: 0xBA to 0xC0 and 0xDB to 0xDE for punctuation.
    // The arrows (0x25 to 0x28) lie below '0' (0x30), and the keypad digits (0x60 to 0x69) lie
    // above 'Z' (0x5A), so neither is caught.
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
           (vk >= VK_OEM_4 && vk <= VK_OEM_7) || vk == VK_OEM_102;
}

}  // namespace

// Goes by position alone: the key at SDL's Q position gives 'Q' even where the layout prints A on
// it. VirtualKey is the one that takes the layout into account.
int VirtualKeyFromScancode(int scancode, bool numLock) {
    const KeyRow* row = FindKey(scancode);
    // 0 can stand for "no key" because no row has it as its code.
    return row ? RowVirtualKey(*row, numLock) : 0;
}

int VirtualKey(int scancode, int keycode, bool numLock) {
    const KeyRow* row = FindKey(scancode);
    if (row == nullptr) return 0;
    // This comes before the symbol is looked at, so a keypad, arrow or modifier key keeps its
    // table code whatever keycode arrives with it. The test uses the NumLock-on code, and
    // RowVirtualKey then applies NumLock.
    if (!IsTypingKey(row->vk)) return RowVirtualKey(*row, numLock);
    // SDL reports letters in lower case while virtual-key codes are the capitals: 'q' is 16 past
    // 'a', and 0x41 + 16 = 0x51, which is 'Q'.
    if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
    // A digit's ASCII value is already its virtual-key code ('5' is 0x35 in both), so no
    // conversion is needed.
    if (keycode >= '0' && keycode <= '9') return keycode;
    // Reached by a main-block key whose symbol is neither a letter nor a digit, or is unknown (0).
    // The French key at the position of 1 reports '&' and so gives '1' from its row.
    return RowVirtualKey(*row, numLock);
}

// The virtual-key code follows the layout, but the scan code and extended flag come from the
// physical key's row. The fifth value of the event sets `reported`, so PostProgramEvent takes
// repeat, Alt and Control from here rather than from its own record. in.altUsed is not passed on,
// since that record has its own. On false, *event is left untouched.
bool ProgramEventFromKey(const KeyInput& in, ProgramEvent* event) {
    const KeyRow* row = FindKey(in.scancode);
    // The row is needed below for its scan code, so a missing one must end the call before it is
    // dereferenced.
    if (row == nullptr) return false;
    const int vk = VirtualKey(in.scancode, in.keycode, in.numLock);
    // Cannot happen with the present rows, which all have a code; it keeps a row added with code 0
    // from producing an event.
    if (vk == 0) return false;
    *event = ProgramEvent{in.down ? ProgramEventKind::KeyDown : ProgramEventKind::KeyUp,
                          vk, row->scan, row->extended, true, in.repeat, in.alt, in.ctrl};
    return true;
}

// Shares ProgramEventFromKey's lookup, so both routes drop the same keys. It reads in.altUsed but
// does not update it: a caller that posts the message itself has to call NoteAltUse afterwards, or
// the next Alt release is judged by an old value.
KeyMessage TranslateKey(const KeyInput& in) {
    ProgramEvent e;
    if (!ProgramEventFromKey(in, &e)) return KeyMessage{0, 0, 0};
    // The press or release is taken from in.down, because the event holds it only as its kind.
    return SystemKeyMessage({e.vk, in.down, e.repeat, e.alt, e.ctrl, e.scan, e.extended}, in.altUsed);
}

// A key message's wParam is its virtual-key code, already resolved for layout and NumLock, so it
// need not be looked up again. The int first argument selects the overload in
// platform/system_keys.h, not this one.
void NoteAltUse(const KeyInput& in, const KeyMessage& msg, bool* altUsed) {
    NoteAltUse(static_cast<int>(msg.wParam), in.down, in.repeat, in.alt, altUsed);
}
