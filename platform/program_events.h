// The one way events reach the program: a key going down or up, the focus, a modal menu loop and
// the close requests, each queued on the program's window as the message the window system would
// post for it, so that the window procedure sees it only through the message pump. Every backend
// and every tool that feeds the program (a key timeline, a replay) posts through here.
#ifndef STAGE_PLATFORM_PROGRAM_EVENTS_H
#define STAGE_PLATFORM_PROGRAM_EVENTS_H

#include <cstdint>

enum class ProgramEventKind {
    KeyDown,      // WM_KEYDOWN or WM_SYSKEYDOWN, by the system-key rules
    KeyUp,        // WM_KEYUP or WM_SYSKEYUP
    FocusGained,  // WM_SETFOCUS
    FocusLost,    // WM_KILLFOCUS
    MenuLoop,     // WM_ENTERMENULOOP: a modal menu loop takes the keyboard
    CloseBox,     // WM_SYSCOMMAND SC_CLOSE: the close box (its default handling sends WM_CLOSE)
    Close,        // WM_CLOSE: the window is asked to close (a signal, a timeline's close)
};

struct ProgramEvent {
    ProgramEventKind kind = ProgramEventKind::KeyDown;
    int vk = 0;             // keys: virtual-key code 1 to 254
    int scan = 0;           // keys: PC scan code, 0 when not known
    bool extended = false;  // keys: an extended key
    // Keys: what the window system reports of the keyboard with the event (SDL and the browser
    // do). When not reported, the keys posted before tell: a key already down repeats, Alt counts
    // while Alt is down, Control counts for nothing.
    bool reported = false;
    bool repeat = false;    // reported: an auto-repeated press
    bool alt = false;       // reported: Alt is down after the event
    bool ctrl = false;      // reported: Control is down after the event
};

// The keyboard as the posted events leave it, which the next key messages depend on: the keys
// down, whether Alt was used with another key since it went down, and the key that may still
// open the keyboard menu (Alt or F10, last down; the default window handling keeps it).
struct EventKeyboard {
    uint64_t down[4];
    bool altUsed;
    uintptr_t menuKey;
};

// Queues the event's message on the program's window (PostMessageA). False when there is no
// window, or for a key outside 1 to 254.
bool PostProgramEvent(const ProgramEvent& event);

// The keyboard record, for a tool that goes back in a run (the viewer keeps it with its
// snapshots). The window's opening starts it afresh.
EventKeyboard SaveEventKeyboard();
void RestoreEventKeyboard(const EventKeyboard& keyboard);

#endif
