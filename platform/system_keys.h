// Windows' system-key rules, for the backends that turn key events into key messages: which
// events come as WM_SYSKEYDOWN and WM_SYSKEYUP, the Alt bit of lParam, and Alt's use.
#ifndef STAGE_PLATFORM_SYSTEM_KEYS_H
#define STAGE_PLATFORM_SYSTEM_KEYS_H

#include <windows.h>

// lParam bit 29 of a key message: Alt is held (after the event: a released Alt has it clear).
const LPARAM kKeyAltBit = LPARAM(KF_ALTDOWN) << 16;

// Whether a key event comes as a system key: F10 always; Alt itself, and any key while Alt is
// held, unless Control is held too (AltGr's Control+Alt); but Alt released after another key
// went down while it was held (altUsed) comes as a plain key-up. altHeld: Alt is down after the
// event.
bool IsSystemKeyEvent(int vk, bool down, bool altHeld, bool ctrlHeld, bool altUsed);

// Keeps a backend's record of Alt's use from each key event it posts: Alt going down afresh (not
// an auto-repeat) starts it over; another key going down while Alt is held uses it.
void NoteAltUse(int vk, bool down, bool repeat, bool altHeld, bool* altUsed);

#endif
