// The key table every backend with a keyboard shares (SDL's, the web's, the viewer's): physical
// keys, numbered as SDL's scancodes (USB usages), to Windows virtual-key codes, and one key event
// to the key message Windows would post for it. Pure functions, no SDL calls.
#ifndef STAGE_PLATFORM_KEY_TABLE_H
#define STAGE_PLATFORM_KEY_TABLE_H

#include <windows.h>

#include "platform/program_events.h"
#include "platform/system_keys.h"

// The virtual-key code of a physical key (an SDL_Scancode value), or 0 for a key that has none
// and for any value outside SDL's scancode range. Keypad digits follow NumLock as on Windows:
// with it off they are the navigation keys (VK_HOME, VK_LEFT, ...).
int VirtualKeyFromScancode(int scancode, bool numLock);

// What one SDL key event carries, as far as the key message depends on it.
struct KeyInput {
    int scancode;
    bool down;     // pressed (true) or released
    bool repeat;   // an auto-repeated press
    bool alt;      // an Alt key is down after this event
    bool ctrl;     // a Control key is down after this event
    bool numLock;  // NumLock is on
    bool altUsed = false;  // since Alt went down, another key has sent a system-key message
    int keycode = 0;  // the key's symbol in the current layout (an SDL_Keycode), 0 if unknown
};

// As Windows does, letters and digits follow the layout: a key of the main block (letters,
// digits, punctuation) whose symbol is a letter or a digit (SDL_Keycode 'a'-'z', '0'-'9') has
// that letter's or digit's code, wherever it sits (the key labelled A on a French keyboard gives
// 0x41). Every other key, and a main-block key whose symbol is something else (the French top
// row), goes by its position.
int VirtualKey(int scancode, int keycode, bool numLock);

// The event for the one event entry (platform/program_events.h), with what SDL reports of the
// keyboard; false for a key without a virtual-key code (dropped).
bool ProgramEventFromKey(const KeyInput& in, ProgramEvent* event);

// The message Windows would post: message is 0 for a key without a virtual-key code (dropped).
// WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP by Windows' system-key rules
// (platform/system_keys.h): F10, Alt itself and keys that go down or up while Alt is held
// without Control; Alt released after it was used with another key (in.altUsed) comes as WM_KEYUP.
// lParam as KeyMessageLParam makes it, with the key's PC scan code. The event entry posts the same
// message for ProgramEventFromKey's event.
KeyMessage TranslateKey(const KeyInput& in);

// Keeps a backend's KeyInput::altUsed up to date with each message it posts (NoteAltUse of
// platform/system_keys.h for the event in became msg).
void NoteAltUse(const KeyInput& in, const KeyMessage& msg, bool* altUsed);

#endif
