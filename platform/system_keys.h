// Windows' system-key rules, for the one event entry (platform/program_events.h) and the key
// tables that make key messages: which events come as WM_SYSKEYDOWN and WM_SYSKEYUP, the bits of
// a key message's lParam, and Alt's use.
#ifndef STAGE_PLATFORM_SYSTEM_KEYS_H
#define STAGE_PLATFORM_SYSTEM_KEYS_H

#include <windows.h>

// lParam bit 29 of a key message: Alt is held (after the event: a released Alt has it clear).
const LPARAM kKeyAltBit = LPARAM(KF_ALTDOWN) << 16;

// A key message's lParam: repeat count 1, the PC scan code in bits 16-23, bit 24 for an extended
// key, bit 29 while Alt is held, bit 30 when the key was down before (a repeat or a release),
// bit 31 for a release.
LPARAM KeyMessageLParam(int scan, bool extended, bool alt, bool wasDown, bool released);

// One key event as the rules take it.
struct KeyEvent {
    int vk;
    bool down;      // pressed (true) or released
    bool repeat;    // an auto-repeated press
    bool alt;       // Alt is down after the event
    bool ctrl;      // Control is down after the event
    int scan;       // PC scan code, 0 when not known
    bool extended;  // an extended key (the right-hand Control and Alt, the arrows, ...)
};

// The message Windows posts for a key event.
struct KeyMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Whether a key event comes as a system key: F10 always; Alt itself, and any key while Alt is
// held, unless Control is held too (AltGr's Control+Alt); but Alt released after another key
// went down while it was held (altUsed) comes as a plain key-up. altHeld: Alt is down after the
// event.
bool IsSystemKeyEvent(int vk, bool down, bool altHeld, bool ctrlHeld, bool altUsed);

// The message for e: WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP by the rules above, with
// its lParam.
KeyMessage SystemKeyMessage(const KeyEvent& e, bool altUsed);

// Keeps a record of Alt's use from each key event posted: Alt going down afresh (not an
// auto-repeat) starts it over; another key going down while Alt is held uses it.
void NoteAltUse(int vk, bool down, bool repeat, bool altHeld, bool* altUsed);

#endif
