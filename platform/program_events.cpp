// The one event entry: events become the messages the window system posts, with the system-key
// rules applied and the keyboard record kept up to date.
#include "platform/program_events.h"

#include <windows.h>

#include "platform/backend.h"
#include "platform/system_keys.h"

namespace {

bool IsKeyCode(int vk) { return vk >= 1 && vk <= 254; }

// The record is 256 bits in four words: code 0x5B (91) is bit 27 of word 1. IsKeyCode must hold
// first, so that the index stays within 0 to 3.
bool IsDown(const EventKeyboard& k, int vk) { return (k.down[vk / 64] >> (vk % 64)) & 1u; }

void SetDown(EventKeyboard& k, int vk, bool down) {
    const uint64_t bit = uint64_t(1) << (vk % 64);
    k.down[vk / 64] = down ? (k.down[vk / 64] | bit) : (k.down[vk / 64] & ~bit);
}

bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = CoreMainWindow();
    return window != nullptr && PostMessageA(window, message, wParam, lParam) != FALSE;
}

// The message is made from the record as earlier events left it; only then are altUsed and the
// key's own bit updated. Setting the bit first would make every unreported press look like a
// repeat.
bool PostKey(const ProgramEvent& e) {
    if (!IsKeyCode(e.vk) || CoreMainWindow() == nullptr) return false;
    EventKeyboard& k = CoreKeyboard();
    const bool down = e.kind == ProgramEventKind::KeyDown;
    KeyEvent key = {e.vk, down, e.repeat, e.alt, e.ctrl, e.scan, e.extended};
    if (!e.reported) {
        key.repeat = down && IsDown(k, e.vk);
        // Alt's own bit is not updated yet, so its new state comes from the event.
        key.alt = e.vk == VK_MENU ? down : IsDown(k, VK_MENU);
        key.ctrl = false;
    }
    const KeyMessage msg = SystemKeyMessage(key, k.altUsed);
    NoteAltUse(e.vk, down, key.repeat, key.alt, &k.altUsed);
    SetDown(k, e.vk, down);
    return Post(msg.message, msg.wParam, msg.lParam);
}

}  // namespace

bool PostProgramEvent(const ProgramEvent& e) {
    switch (e.kind) {
    case ProgramEventKind::KeyDown:
    case ProgramEventKind::KeyUp: return PostKey(e);
    case ProgramEventKind::FocusGained: return Post(WM_SETFOCUS, 0, 0);
    case ProgramEventKind::FocusLost: return Post(WM_KILLFOCUS, 0, 0);
    case ProgramEventKind::MenuLoop: return Post(WM_ENTERMENULOOP, 0, 0);
    case ProgramEventKind::CloseBox: return Post(WM_SYSCOMMAND, SC_CLOSE, 0);
    case ProgramEventKind::Close: return Post(WM_CLOSE, 0, 0);
    }
    // Reached only by a kind outside the enumeration.
    return false;
}

EventKeyboard SaveEventKeyboard() { return CoreKeyboard(); }

// Replaces the whole record, altUsed and menuKey included, but leaves messages already queued as
// they are.
void RestoreEventKeyboard(const EventKeyboard& keyboard) { CoreKeyboard() = keyboard; }
