// The keyboard tables: what each controls step sees after key messages, Escape, system keys,
// the mends (system key-up; focus loss and modal menu or move loops), out-of-range codes, and
// the headless key messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/keyboard.h"
#include "app/window.h"
#include "support/program.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace {

// Zero is WM_NULL, which no case sends, so it can stand for a step without hiding a real message.
const UINT kStep = 0;  // in a script of messages: one controls step (read key, then release)
// The KF_ flags describe the high word of lParam, so they are shifted up by 16: this is bit 29,
// 0x20000000.
const LPARAM kAlt = LPARAM(KF_ALTDOWN) << 16;

// One entry of a case's script: a message for WinProc, or kStep, for which the other two fields
// are ignored.
struct Act {
    UINT message;
    WPARAM code;
    LPARAM lParam;
};

const Act kS = {kStep, 0, 0};

// The acts run in order; seen must have one entry for each kStep among them, and the two last
// fields are the table entries for code once all acts are done.
struct TableCase {
    const char* name;
    int code;
    std::vector<Act> acts;
    std::vector<int> seen;  // key[code] as each controls step reads it
    int keyAfter;
    int relAfter;
};

// The key tables and the message queue outlive a single test, so both are cleared before each one.
// The fixture shares its name with the program's own struct, which is why that one is written with
// a leading ::.
class KeyTables : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentKeys() = ::KeyTables{};
        DrainQuit();
    }
    // Takes a pending quit message; true when there was one, with its exit code.
    static bool DrainQuit(WPARAM* code = nullptr) {
        // Empties the whole queue, dropping other messages too. Without a quit message the
        // caller's code is left untouched.
        MSG msg;
        bool quit = false;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                if (code) *code = msg.wParam;
            }
        }
        return quit;
    }
};

// Key-up does not clear key; it marks rel, and ReleaseKeys applies the mark after the step has
// read the table. So a tap reads 1, then 0, and leaves rel at 1. A new key-down before the step
// cancels the mark, which is why press, release, press reads 1, 1 and ends with rel at 0.
TEST_F(KeyTables, WhatEachControlsStepSees) {
    const int D = 'D';
    // Windows uses the low four bits of a system command's code internally, so they must be masked
    // off before comparing: SC_MOVE | 2 is 0xF012 and still means 0xF010. The restore case guards
    // the other side, that not just any system command releases keys.
    const TableCase cases[] = {
        {"a tap between ticks is seen by exactly one step", D,
         {{WM_KEYDOWN, 'D', 1}, {WM_KEYUP, 'D', 0}, kS, kS}, {1, 0}, 0, 1},
        {"press, release, press between ticks is held", D,
         {{WM_KEYDOWN, 'D', 1}, {WM_KEYUP, 'D', 0}, {WM_KEYDOWN, 'D', 1}, kS, kS}, {1, 1}, 1, 0},
        {"a release takes effect one step late", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_KEYUP, 'D', 0}, kS, kS}, {1, 1, 0}, 0, 1},
        {"auto-repeat keeps the key down", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_KEYDOWN, 'D', 1}, kS, kS}, {1, 1, 1}, 1, 0},
        {"every key is recorded, used or not", 0xC8,
         {{WM_KEYDOWN, 0xC8, 1}, kS}, {1}, 1, 0},
        {"a key going down with Alt held is not recorded", D,
         {{WM_SYSKEYDOWN, 'D', kAlt | 1}, kS}, {0}, 0, 0},
        {"F10 is a system key and is not recorded", VK_F10,
         {{WM_SYSKEYDOWN, VK_F10, 1}, kS}, {0}, 0, 0},
        {"a release arriving as a system key-up still releases", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_SYSKEYUP, 'D', kAlt}, kS, kS}, {1, 1, 0}, 0, 1},
        {"losing the focus releases a held key", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_KILLFOCUS, 0, 0}, kS, kS}, {1, 1, 0}, 0, 1},
        {"losing the focus leaves an idle key alone", D,
         {{WM_KILLFOCUS, 0, 0}, kS, {WM_KEYDOWN, 'D', 1}, kS}, {0, 1}, 1, 0},
        {"entering a menu loop releases a held key", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_ENTERMENULOOP, 0, 0}, kS, kS}, {1, 1, 0}, 0, 1},
        {"entering a move or size loop releases a held key", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_ENTERSIZEMOVE, 0, 0}, kS, kS}, {1, 1, 0}, 0, 1},
        {"the keyboard's system-menu command releases a held key", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_SYSCOMMAND, SC_KEYMENU, ' '}, kS, kS}, {1, 1, 0}, 0, 1},
        {"dragging the title bar (move command with its hit-test bits) releases", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_SYSCOMMAND, SC_MOVE | 2, 0}, kS, kS}, {1, 1, 0}, 0, 1},
        {"another system command (restore) releases nothing", D,
         {{WM_KEYDOWN, 'D', 1}, kS, {WM_SYSCOMMAND, 0xF120, 0}, kS, kS}, {1, 1, 1}, 1, 0},
        {"a key pressed again after the menu loop is held", D,
         {{WM_KEYDOWN, 'D', 1}, {WM_ENTERMENULOOP, 0, 0}, {WM_KEYDOWN, 'D', 1}, kS, kS},
         {1, 1}, 1, 0},
        {"Escape's key-up only sets its release", VK_ESCAPE,
         {{WM_KEYUP, VK_ESCAPE, 0}, kS}, {0}, 0, 1},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once for the whole test, so each case calls it again to start
        // from clear tables and an empty queue.
        SetUp();
        std::vector<int> seen;
        for (const Act& a : c.acts) {
            if (a.message == kStep) {
                // Reading comes before releasing, as in a controls step. The other way round, a
                // tap between two ticks would be cleared unseen.
                seen.push_back(CurrentKeys().key[c.code]);
                ReleaseKeys();
            } else {
                EXPECT_EQ(WinProc(NULL, a.message, a.code, a.lParam), 0);
            }
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(CurrentKeys().key[c.code], c.keyAfter);
        EXPECT_EQ(CurrentKeys().rel[c.code], c.relAfter);
        // None of these cases may end the program, not even the key-up of Escape.
        EXPECT_FALSE(DrainQuit());
    }
}

TEST_F(KeyTables, EscapeDownPostsTheQuitAndRecordsNothing) {
    EXPECT_EQ(WinProc(NULL, WM_KEYDOWN, VK_ESCAPE, 1), 0);
    EXPECT_EQ(CurrentKeys().key[VK_ESCAPE], 0);
    EXPECT_EQ(CurrentKeys().rel[VK_ESCAPE], 0);
    // Starts at a value other than 0, so that the 0 checked below must come from the quit message.
    WPARAM code = 99;
    EXPECT_TRUE(DrainQuit(&code));
    EXPECT_EQ(code, 0u);
}

// Cutting a code to eight bits would turn 256 + 'D' into 'D' and 0xFFFF into 255. The entries set
// first make this visible in both directions: a folded key-up would mark rel['D'], and a folded
// key-down would set key['E'] and cancel its pending release.
TEST_F(KeyTables, CodesAbove255ChangeNeitherTable) {
    // Some entries set, so that a code folded into 0-255 would show.
    CurrentKeys().key['D'] = 1;
    CurrentKeys().rel['E'] = 1;
    CurrentKeys().key[255] = 1;
    unsigned char keyBefore[256], relBefore[256];
    std::memcpy(keyBefore, CurrentKeys().key, 256);
    std::memcpy(relBefore, CurrentKeys().rel, 256);
    const WPARAM codes[] = {256, 256 + 'D', 256 + 'E', 0xFFFF, ~WPARAM(0)};
    const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    for (UINT m : messages) {
        for (WPARAM c : codes) WinProc(NULL, m, c, 1);
    }
    EXPECT_EQ(std::memcmp(CurrentKeys().key, keyBefore, 256), 0);
    EXPECT_EQ(std::memcmp(CurrentKeys().rel, relBefore, 256), 0);
    EXPECT_FALSE(DrainQuit());
}

// --- Through a window and the message queue (forked: the window is per process) ---

struct SysCase {
    // One sequence of keys sent through the real window and queue, so that system keys reach the
    // default window handling as well as the key tables.
    const char* name;
    std::vector<std::pair<bool, int>> keys;  // (down, code) through the headless backend
    bool quits;                              // the window closes and the quit message comes
    int code;                                // a code that must not end up recorded
};

// Filled in by the child process and read by the parent, so it holds plain values only. The child
// writes quit and quitCode only when a quit message comes; otherwise the checks rely on the memory
// starting at zero.
struct SysResult {
    int quit;
    WPARAM quitCode;
    int windowGone;
    int recorded;
};

// Opens the program's window (no OpenGL), posts the keys and pumps the queue dry.
std::string PumpKeys(const SysCase& c, SysResult* out) {
    // The child starts from whatever the tables held in the parent: start it from clear tables.
    CurrentKeys() = ::KeyTables{};
    // The class must be registered before the window can be created from it. Failures come back as
    // text, which the parent compares with the empty string.
    if (!RegisterWindowClass(NULL)) return "the window class is not registered";
    CurrentWindow().hwnd = CreateMainWindow(NULL);
    if (CurrentWindow().hwnd == NULL) return "no window";
    // All keys are queued before the first is dispatched, so handling one cannot change how a
    // later one is posted.
    for (auto [down, code] : c.keys) down ? HeadlessKeyDown(code) : HeadlessKeyUp(code);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            out->quit = 1;
            out->quitCode = msg.wParam;
            // Anything still queued behind the quit message is left there, as a main loop would
            // leave it.
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    out->windowGone = CoreMainWindow() == NULL;
    out->recorded = CurrentKeys().key[c.code];
    return "";
}

// Alt+F4 must close through the default handling of a system key-down, while F4 alone, or F4 after
// Alt has been released, must leave the window open. The code in each case is one whose entry must
// read 0 at the end: a system key that is not recorded, or a key that was never down or has been
// released.
TEST(SystemKeys, GoToTheDefaultHandlingAndAltF4Closes) {
    const SysCase cases[] = {
        {"Alt+F4 closes the window and quits with 0", {{true, VK_MENU}, {true, VK_F4}}, true, VK_F4},
        {"F4 alone is an ordinary key", {{true, VK_F4}, {false, VK_F4}}, false, VK_MENU},
        {"Alt+D is a system key", {{true, VK_MENU}, {true, 'D'}}, false, 'D'},
        {"F10 is a system key", {{true, VK_F10}}, false, VK_F10},
        {"Alt released first: D is ordinary again",
         {{true, VK_MENU}, {false, VK_MENU}, {true, 'D'}, {false, 'D'}, {true, VK_F4}}, false, VK_MENU},
    };
    for (const SysCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ordinary memory is copied at the fork and the child's writes would be lost, so the
        // result lives in shared memory. A new mapping per case keeps one case's result out of the
        // next.
        SysResult* result = MapShared<SysResult>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(RunForkedCheck([&]() { return PumpKeys(c, result); }), "");
        EXPECT_EQ(result->quit, c.quits ? 1 : 0);
        EXPECT_EQ(result->quitCode, 0u);
        EXPECT_EQ(result->windowGone, c.quits ? 1 : 0);
        EXPECT_EQ(result->recorded, 0);
    }
}

// --- The messages the headless backend posts ---

struct Posted {
    UINT message;
    WPARAM code;
    LPARAM lParam;
};

// A fixed array rather than a vector, whose elements would sit in the child's own heap, out of the
// parent's reach.
struct PostedLog {
    int count;
    Posted msgs[16];
};

// KF_UP becomes bit 31 and KF_REPEAT, the previous key state, bit 30. The cast comes before the
// shift because 0x8000 shifted by 16 does not fit a 32-bit int.
const LPARAM kUp = LPARAM(KF_UP) << 16;
const LPARAM kPrev = LPARAM(KF_REPEAT) << 16;

// In a child with a fresh window: post runs (it returns "" or what went wrong), then the
// messages it queued are taken from the window's queue and compared with expected, in order.
template <typename Post>
void ExpectPosted(Post post, const std::vector<Posted>& expected) {
    // The messages are taken from the queue but not dispatched, so the window procedure's reaction
    // plays no part. The queue is not emptied after the window is created, so a message left by
    // its creation would count as well.
    PostedLog* log = MapShared<PostedLog>();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(RunForkedCheck([&]() -> std::string {
        if (!RegisterWindowClass(NULL) || (CurrentWindow().hwnd = CreateMainWindow(NULL)) == NULL) return "no window";
        std::string failed = post();
        if (!failed.empty()) return failed;
        MSG msg;
        // The count is tested first, so a full array stops the loop before another message is
        // removed. An expected list must therefore stay below 16 entries, or surplus messages
        // would go unnoticed.
        while (log->count < 16 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            log->msgs[log->count++] = {msg.message, msg.wParam, msg.lParam};
        }
        return "";
    }), "");
    // This must end the check on a mismatch, as the loop below indexes expected by the logged
    // count.
    ASSERT_EQ(log->count, static_cast<int>(expected.size()));
    for (int i = 0; i < log->count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log->msgs[i].message, expected[i].message);
        EXPECT_EQ(log->msgs[i].code, expected[i].code);
        EXPECT_EQ(log->msgs[i].lParam, expected[i].lParam);
    }
}

// The low word is the repeat count, 1, so releasing A gives 1 | 0x40000000 | 0x80000000 =
// 0xC0000001. Alt's own release has no Alt bit, as Alt is already up by then. It is a system
// key-up when Alt was pressed alone, but an ordinary WM_KEYUP once another key was used with it.
TEST(HeadlessInput, KeyMessagesCarryWindowsLParam) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, int>> keys;
        std::vector<Posted> expected;
    };
    const Case cases[] = {
        {"plain press and release", {{true, 'A'}, {false, 'A'}},
         {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', 1 | kPrev | kUp}}},
        {"auto-repeat has the previous-state bit", {{true, 'A'}, {true, 'A'}},
         {{WM_KEYDOWN, 'A', 1}, {WM_KEYDOWN, 'A', 1 | kPrev}}},
        {"Alt alone", {{true, VK_MENU}, {false, VK_MENU}},
         {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYUP, VK_MENU, 1 | kPrev | kUp}}},
        {"a key with Alt held", {{true, VK_MENU}, {true, 'D'}, {false, 'D'}, {false, VK_MENU}},
         {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
          {WM_SYSKEYDOWN, 'D', 1 | kAlt},
          {WM_SYSKEYUP, 'D', 1 | kAlt | kPrev | kUp},
          {WM_KEYUP, VK_MENU, 1 | kPrev | kUp}}},
        {"a key held before Alt, released during it", {{true, 'D'}, {true, VK_MENU}, {false, 'D'}},
         {{WM_KEYDOWN, 'D', 1}, {WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYUP, 'D', 1 | kAlt | kPrev | kUp}}},
        {"F10 without Alt", {{true, VK_F10}, {false, VK_F10}},
         {{WM_SYSKEYDOWN, VK_F10, 1}, {WM_SYSKEYUP, VK_F10, 1 | kPrev | kUp}}},
        {"codes outside 1-254 post nothing", {{true, 0}, {true, 255}, {false, 300}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPosted([&]() -> std::string {
            // Posting must leave the virtual clock alone, or keys sent by a test would shift the
            // ticks it is timing.
            uint32_t before = HeadlessClockNow();
            for (auto [down, code] : c.keys) down ? HeadlessKeyDown(code) : HeadlessKeyUp(code);
            return HeadlessClockNow() != before ? "posting took virtual time" : "";
        }, c.expected);
    }
}

// Every kind of event the one entry takes, as the window system posts it; key events that report
// the keyboard with them (SDL, the browser) follow that report rather than the keys posted before.
TEST(HeadlessInput, EachEventKindPostsItsMessage) {
    using K = ProgramEventKind;
    // Alt together with Control must give WM_KEYDOWN rather than WM_SYSKEYDOWN, yet the Alt bit
    // stays set: 1 | 0x200000 | 0x20000000 = 0x20200001. No Control or Alt key is posted first, so
    // the state can come only from the event.
    ProgramEvent reportedCtrlAltD = {K::KeyDown, 'D', 0x20, false, true, false, true, true};
    // The previous-state bit must come from the event too, since no earlier press is posted. The
    // whole lParam is 1 | 0x4D0000 | 0x1000000 | 0x40000000 = 0x414D0001.
    ProgramEvent reportedRepeatRight = {K::KeyDown, VK_RIGHT, 0x4D, true, true, true, false, false};
    struct Case {
        const char* name;
        std::vector<ProgramEvent> events;
        std::vector<Posted> expected;
    };
    // The two closes differ: the close box arrives as the system command SC_CLOSE, which default
    // handling turns into a close, while Close posts WM_CLOSE directly.
    const Case cases[] = {
        {"focus, menu loop and the two closes",
         {{K::FocusLost}, {K::FocusGained}, {K::MenuLoop}, {K::CloseBox}, {K::Close}},
         {{WM_KILLFOCUS, 0, 0}, {WM_SETFOCUS, 0, 0}, {WM_ENTERMENULOOP, 0, 0}, {WM_SYSCOMMAND, SC_CLOSE, 0},
          {WM_CLOSE, 0, 0}}},
        {"Control+Alt reported (AltGr) is no system key; the scan code goes into lParam",
         {reportedCtrlAltD}, {{WM_KEYDOWN, 'D', 1 | (LPARAM(0x20) << 16) | kAlt}}},
        {"a reported repeat of an extended key", {reportedRepeatRight},
         {{WM_KEYDOWN, VK_RIGHT, 1 | (LPARAM(0x4D) << 16) | (LPARAM(KF_EXTENDED) << 16) | kPrev}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPosted([&]() -> std::string {
            for (const ProgramEvent& e : c.events) {
                // The failure is returned as text because an expectation that fails in the forked
                // child would not mark the parent's test as failed.
                if (!HeadlessPostEvent(e)) return "an event was not posted";
            }
            return "";
        }, c.expected);
    }
}

}  // namespace
