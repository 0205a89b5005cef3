// Windows' system-key rules, shared by the backends.
#include "platform/system_keys.h"

bool IsSystemKeyEvent(int vk, bool down, bool altHeld, bool ctrlHeld, bool altUsed) {
    if (vk == VK_F10) return true;
    // This test must come before the general rule below, which would make the release a system key
    // just because vk is VK_MENU.
    if (vk == VK_MENU && !down && altUsed) return false;
    return (altHeld || vk == VK_MENU) && !ctrlHeld;
}

void NoteAltUse(int vk, bool down, bool repeat, bool altHeld, bool* altUsed) {
    if (!down) return;
    if (vk == VK_MENU) {
        // An auto-repeat keeps the record, so an earlier use still counts.
        if (!repeat) *altUsed = false;
    } else if (altHeld) {
        *altUsed = true;
    }
}
