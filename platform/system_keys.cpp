// Windows' system-key rules and the key messages' lParam, defined once for every backend.
#include "platform/system_keys.h"

#include <cstdint>

// Turns key events into Windows key messages. SystemKeyMessage picks the message through
// IsSystemKeyEvent and packs lParam through KeyMessageLParam. The altUsed flag that NoteAltUse
// updates lives with the caller, so nothing is kept here between events.
LPARAM KeyMessageLParam(int scan, bool extended, bool alt, bool wasDown, bool released) {
    uint32_t bits = 1u | (uint32_t(scan & 0xFF) << 16);
    if (extended) bits |= uint32_t(KF_EXTENDED) << 16;
    if (alt) bits |= static_cast<uint32_t>(kKeyAltBit);
    if (wasDown) bits |= uint32_t(KF_REPEAT) << 16;
    if (released) bits |= uint32_t(KF_UP) << 16;
    return static_cast<LPARAM>(bits);
}

bool IsSystemKeyEvent(int vk, bool down, bool altHeld, bool ctrlHeld, bool altUsed) {
    if (vk == VK_F10) return true;
    // Must precede the general test, which would make every Alt release without Control a system
    // key.
    if (vk == VK_MENU && !down && altUsed) return false;
    return (altHeld || vk == VK_MENU) && !ctrlHeld;
}

KeyMessage SystemKeyMessage(const KeyEvent& e, bool altUsed) {
    const bool system = IsSystemKeyEvent(e.vk, e.down, e.alt, e.ctrl, altUsed);
    KeyMessage out;
    if (e.down) {
        out.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        out.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    out.wParam = static_cast<WPARAM>(e.vk);
    // A release counts as previously down, so it sets bits 30 and 31 together.
    out.lParam = KeyMessageLParam(e.scan, e.extended, e.alt, e.repeat || !e.down, !e.down);
    return out;
}

void NoteAltUse(int vk, bool down, bool repeat, bool altHeld, bool* altUsed) {
    if (!down) return;
    if (vk == VK_MENU) {
        // A repeat must not erase use already recorded while Alt stays held.
        if (!repeat) *altUsed = false;
    } else if (altHeld) {
        *altUsed = true;
    }
}
