// The physical keys a browser names in KeyboardEvent.code, each as the USB usage (SDL scancode)
// the SDL backend's key table uses; the table then gives the virtual-key code and scan code.
#include "platform/web/web_keys.h"

#include <SDL2/SDL_scancode.h>

#include <cstring>

namespace {

// One row of the lookup table. The code strings are literals, so a row owns nothing and stays
// valid for the whole run.
struct DomKey {
    const char* code;
    int scancode;
};

// Codes name positions, not what a layout prints there, so the main row and the keypad have
// separate rows (Digit1 and Numpad1, Enter and NumpadEnter), as do left and right modifiers. No
// code occurs twice, so the order of rows does not affect the result and the grouping is for the
// reader. Spelling and case must match the browser's exactly: a mistyped code would simply never
// be found.
const DomKey kDomKeys[] = {
    {"KeyA", SDL_SCANCODE_A}, {"KeyB", SDL_SCANCODE_B}, {"KeyC", SDL_SCANCODE_C},
    {"KeyD", SDL_SCANCODE_D}, {"KeyE", SDL_SCANCODE_E}, {"KeyF", SDL_SCANCODE_F},
    {"KeyG", SDL_SCANCODE_G}, {"KeyH", SDL_SCANCODE_H}, {"KeyI", SDL_SCANCODE_I},
    {"KeyJ", SDL_SCANCODE_J}, {"KeyK", SDL_SCANCODE_K}, {"KeyL", SDL_SCANCODE_L},
    {"KeyM", SDL_SCANCODE_M}, {"KeyN", SDL_SCANCODE_N}, {"KeyO", SDL_SCANCODE_O},
    {"KeyP", SDL_SCANCODE_P}, {"KeyQ", SDL_SCANCODE_Q}, {"KeyR", SDL_SCANCODE_R},
    {"KeyS", SDL_SCANCODE_S}, {"KeyT", SDL_SCANCODE_T}, {"KeyU", SDL_SCANCODE_U},
    {"KeyV", SDL_SCANCODE_V}, {"KeyW", SDL_SCANCODE_W}, {"KeyX", SDL_SCANCODE_X},
    {"KeyY", SDL_SCANCODE_Y}, {"KeyZ", SDL_SCANCODE_Z},
    {"Digit1", SDL_SCANCODE_1}, {"Digit2", SDL_SCANCODE_2}, {"Digit3", SDL_SCANCODE_3},
    {"Digit4", SDL_SCANCODE_4}, {"Digit5", SDL_SCANCODE_5}, {"Digit6", SDL_SCANCODE_6},
    {"Digit7", SDL_SCANCODE_7}, {"Digit8", SDL_SCANCODE_8}, {"Digit9", SDL_SCANCODE_9},
    {"Digit0", SDL_SCANCODE_0},

    {"Enter", SDL_SCANCODE_RETURN}, {"Escape", SDL_SCANCODE_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB}, {"Space", SDL_SCANCODE_SPACE},
    {"Minus", SDL_SCANCODE_MINUS}, {"Equal", SDL_SCANCODE_EQUALS},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET}, {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Backslash", SDL_SCANCODE_BACKSLASH}, {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE}, {"Backquote", SDL_SCANCODE_GRAVE},
    {"Comma", SDL_SCANCODE_COMMA}, {"Period", SDL_SCANCODE_PERIOD}, {"Slash", SDL_SCANCODE_SLASH},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},

    {"CapsLock", SDL_SCANCODE_CAPSLOCK}, {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR}, {"Pause", SDL_SCANCODE_PAUSE},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},

    {"F1", SDL_SCANCODE_F1},   {"F2", SDL_SCANCODE_F2},   {"F3", SDL_SCANCODE_F3},
    {"F4", SDL_SCANCODE_F4},   {"F5", SDL_SCANCODE_F5},   {"F6", SDL_SCANCODE_F6},
    {"F7", SDL_SCANCODE_F7},   {"F8", SDL_SCANCODE_F8},   {"F9", SDL_SCANCODE_F9},
    {"F10", SDL_SCANCODE_F10}, {"F11", SDL_SCANCODE_F11}, {"F12", SDL_SCANCODE_F12},
    {"F13", SDL_SCANCODE_F13}, {"F14", SDL_SCANCODE_F14}, {"F15", SDL_SCANCODE_F15},
    {"F16", SDL_SCANCODE_F16}, {"F17", SDL_SCANCODE_F17}, {"F18", SDL_SCANCODE_F18},
    {"F19", SDL_SCANCODE_F19}, {"F20", SDL_SCANCODE_F20}, {"F21", SDL_SCANCODE_F21},
    {"F22", SDL_SCANCODE_F22}, {"F23", SDL_SCANCODE_F23}, {"F24", SDL_SCANCODE_F24},

    {"Insert", SDL_SCANCODE_INSERT}, {"Delete", SDL_SCANCODE_DELETE},
    {"Home", SDL_SCANCODE_HOME}, {"End", SDL_SCANCODE_END},
    {"PageUp", SDL_SCANCODE_PAGEUP}, {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT}, {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"ArrowUp", SDL_SCANCODE_UP}, {"ArrowDown", SDL_SCANCODE_DOWN},

    {"Numpad0", SDL_SCANCODE_KP_0}, {"Numpad1", SDL_SCANCODE_KP_1}, {"Numpad2", SDL_SCANCODE_KP_2},
    {"Numpad3", SDL_SCANCODE_KP_3}, {"Numpad4", SDL_SCANCODE_KP_4}, {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6}, {"Numpad7", SDL_SCANCODE_KP_7}, {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad9", SDL_SCANCODE_KP_9}, {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE}, {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS}, {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"NumpadComma", SDL_SCANCODE_KP_COMMA},

    {"ShiftLeft", SDL_SCANCODE_LSHIFT}, {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"ControlLeft", SDL_SCANCODE_LCTRL}, {"ControlRight", SDL_SCANCODE_RCTRL},
    {"AltLeft", SDL_SCANCODE_LALT}, {"AltRight", SDL_SCANCODE_RALT},
    {"MetaLeft", SDL_SCANCODE_LGUI}, {"MetaRight", SDL_SCANCODE_RGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},

    {"Select", SDL_SCANCODE_SELECT}, {"Help", SDL_SCANCODE_HELP}, {"Sleep", SDL_SCANCODE_SLEEP},
    {"BrowserBack", SDL_SCANCODE_AC_BACK}, {"BrowserForward", SDL_SCANCODE_AC_FORWARD},
    {"BrowserRefresh", SDL_SCANCODE_AC_REFRESH}, {"BrowserStop", SDL_SCANCODE_AC_STOP},
    {"BrowserSearch", SDL_SCANCODE_AC_SEARCH}, {"BrowserFavorites", SDL_SCANCODE_AC_BOOKMARKS},
    {"BrowserHome", SDL_SCANCODE_AC_HOME},
    {"AudioVolumeMute", SDL_SCANCODE_MUTE}, {"AudioVolumeDown", SDL_SCANCODE_VOLUMEDOWN},
    {"AudioVolumeUp", SDL_SCANCODE_VOLUMEUP},
    {"MediaTrackNext", SDL_SCANCODE_AUDIONEXT}, {"MediaTrackPrevious", SDL_SCANCODE_AUDIOPREV},
    {"MediaStop", SDL_SCANCODE_AUDIOSTOP}, {"MediaPlayPause", SDL_SCANCODE_AUDIOPLAY},
    {"LaunchMail", SDL_SCANCODE_MAIL}, {"MediaSelect", SDL_SCANCODE_MEDIASELECT},
    {"LaunchApp1", SDL_SCANCODE_COMPUTER}, {"LaunchApp2", SDL_SCANCODE_CALCULATOR},
};

// keyCode carries the layout's letter or digit; the shared table wants it as a lower-case symbol.
int LayoutSymbol(unsigned long keyCode) {
    // The range test keeps the subtraction from wrapping below zero. For example 81 ('Q') gives 81
    // - 65 + 97 = 113 ('q').
    if (keyCode >= 'A' && keyCode <= 'Z') return static_cast<int>(keyCode - 'A' + 'a');
    // Digits have no case, so 53 ('5') passes through unchanged.
    if (keyCode >= '0' && keyCode <= '9') return static_cast<int>(keyCode);
    // Other key codes must not leak through as symbols: browsers number keypad 1 as 97, which is
    // also the character 'a'. Zero says that the layout gives no letter or digit.
    return 0;
}

// Comparing six characters accepts "Numpad7" and "NumpadEnter" but not "NumLock", which differs at
// the fourth. Null is ruled out first because strncmp may not be given it.
bool IsNumpadCode(const char* code) { return code != nullptr && std::strncmp(code, "Numpad", 6) == 0; }

}  // namespace

int ScancodeFromDomCode(const char* code) {
    if (code == nullptr) return SDL_SCANCODE_UNKNOWN;
    for (const DomKey& k : kDomKeys) {
        // The text is compared, not the pointer, since the browser's event holds its own copy of
        // the name.
        if (std::strcmp(k.code, code) == 0) return k.scancode;
    }
    // An empty code ends here too, having matched no row. KeyInputFromDom does not reject this
    // value but passes it on; the web backend ignores the event only when TranslateKey then yields
    // message 0.
    return SDL_SCANCODE_UNKNOWN;
}

// NumLock's state is inferred from the event: Numpad7 with key "7" has length 1 and sets numLock,
// while with key "Home" it has length 4 and clears it. For a key off the keypad numLock is false
// whatever the lock's real state. Neither string pointer is kept in the result.
KeyInput KeyInputFromDom(const DomKeyEvent& e, bool altUsed) {
    KeyInput in;
    in.scancode = ScancodeFromDomCode(e.code);
    in.down = e.down;
    in.repeat = e.repeat;
    // Taken from the event rather than worked out from the key: releasing AltLeft while AltRight
    // is still down leaves this true, which the scancode alone could not tell.
    in.alt = e.alt;
    in.ctrl = e.ctrl;
    // With NumLock on a keypad key types its digit or separator; off, it names a movement.
    in.numLock = IsNumpadCode(e.code) && e.key != nullptr && std::strlen(e.key) == 1;
    // This is the record as it stood before this event; the backend calls NoteAltUse only after
    // TranslateKey has read it.
    in.altUsed = altUsed;
    // Position and meaning travel separately. On a French layout the key that types A has code
    // "KeyQ" and keyCode 65, so scancode is SDL_SCANCODE_Q while keycode is 'a'.
    in.keycode = LayoutSymbol(e.keyCode);
    return in;
}
