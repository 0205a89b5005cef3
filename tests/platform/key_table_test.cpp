// The backends' key table and key messages: scancodes to virtual-key codes, the system-key
// rule and the lParam bits, and the Alt+F4 message reaching the core's default handling.
#include <windows.h>

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/key_table.h"

namespace {

// Runs tables of scancodes and key events through VirtualKeyFromScancode, VirtualKey and
// TranslateKey and compares the codes, messages and lParam bits with fixed expected values.
// TranslateKey carries the virtual-key code in wParam and gives message 0 when a key has no code,
// so the table checks underlie the message checks. Alt's release also depends on earlier events,
// so its test carries a flag from event to event through NoteAltUse. The last test posts
// translated messages to a window it creates, whose procedure logs what arrives in the shared
// vector seen, and pumps the queue until WM_QUIT.
struct VkCase {
    int scancode;
    bool numLock;
    int vk;
};

// Named keys as Windows reports them, modifiers as the generic codes of WM_KEYDOWN.
const VkCase kNamedKeys[] = {
    {SDL_SCANCODE_ESCAPE, true, VK_ESCAPE},      {SDL_SCANCODE_SPACE, true, VK_SPACE},
    {SDL_SCANCODE_RETURN, true, VK_RETURN},      {SDL_SCANCODE_KP_ENTER, true, VK_RETURN},
    {SDL_SCANCODE_TAB, true, VK_TAB},            {SDL_SCANCODE_BACKSPACE, true, VK_BACK},
    {SDL_SCANCODE_LEFT, true, 0x25},             {SDL_SCANCODE_UP, true, 0x26},
    {SDL_SCANCODE_RIGHT, true, 0x27},            {SDL_SCANCODE_DOWN, true, 0x28},
    {SDL_SCANCODE_APPLICATION, true, 0x5D},      {SDL_SCANCODE_LGUI, true, VK_LWIN},
    {SDL_SCANCODE_RGUI, true, VK_RWIN},
    {SDL_SCANCODE_LSHIFT, true, VK_SHIFT},       {SDL_SCANCODE_RSHIFT, true, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, true, VK_CONTROL},      {SDL_SCANCODE_RCTRL, true, VK_CONTROL},
    {SDL_SCANCODE_LALT, true, VK_MENU},          {SDL_SCANCODE_RALT, true, VK_MENU},
    {SDL_SCANCODE_INSERT, true, VK_INSERT},      {SDL_SCANCODE_DELETE, true, VK_DELETE},
    {SDL_SCANCODE_HOME, true, VK_HOME},          {SDL_SCANCODE_END, true, VK_END},
    {SDL_SCANCODE_PAGEUP, true, VK_PRIOR},       {SDL_SCANCODE_PAGEDOWN, true, VK_NEXT},
    {SDL_SCANCODE_PAUSE, true, VK_PAUSE},        {SDL_SCANCODE_CAPSLOCK, true, VK_CAPITAL},
    {SDL_SCANCODE_NUMLOCKCLEAR, true, VK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, true, VK_SCROLL},
    {SDL_SCANCODE_PRINTSCREEN, true, VK_SNAPSHOT},
    {SDL_SCANCODE_SEMICOLON, true, VK_OEM_1},    {SDL_SCANCODE_EQUALS, true, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, true, VK_OEM_COMMA},    {SDL_SCANCODE_MINUS, true, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, true, VK_OEM_PERIOD},  {SDL_SCANCODE_SLASH, true, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, true, VK_OEM_3},        {SDL_SCANCODE_LEFTBRACKET, true, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, true, VK_OEM_5},    {SDL_SCANCODE_RIGHTBRACKET, true, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, true, VK_OEM_7},   {SDL_SCANCODE_NONUSBACKSLASH, true, VK_OEM_102},
    // The keypad: digits with NumLock on, the navigation keys with it off.
    {SDL_SCANCODE_KP_0, true, VK_NUMPAD0},       {SDL_SCANCODE_KP_9, true, VK_NUMPAD9},
    {SDL_SCANCODE_KP_0, false, VK_INSERT},       {SDL_SCANCODE_KP_1, false, VK_END},
    {SDL_SCANCODE_KP_2, false, VK_DOWN},         {SDL_SCANCODE_KP_4, false, VK_LEFT},
    {SDL_SCANCODE_KP_5, false, VK_CLEAR},        {SDL_SCANCODE_KP_7, false, VK_HOME},
    {SDL_SCANCODE_KP_9, false, VK_PRIOR},        {SDL_SCANCODE_KP_PERIOD, true, VK_DECIMAL},
    {SDL_SCANCODE_KP_PERIOD, false, VK_DELETE},  {SDL_SCANCODE_KP_PLUS, false, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, true, VK_SUBTRACT},  {SDL_SCANCODE_KP_MULTIPLY, true, VK_MULTIPLY},
    {SDL_SCANCODE_KP_DIVIDE, true, VK_DIVIDE},
    // Keys that do not depend on NumLock.
    {SDL_SCANCODE_A, false, 'A'},                {SDL_SCANCODE_LEFT, false, VK_LEFT},
};

// The mapping is many to one: RETURN and KP_ENTER both give VK_RETURN, and both Shift keys give
// VK_SHIFT, so a code cannot be turned back into a single scancode. EXPECT lets the loop go on
// after a wrong row, and the rows have no names, so the scancode and NumLock state in the failure
// text identify them.
TEST(SdlKeys, NamedKeysMapToTheirVirtualKeys) {
    for (const VkCase& c : kNamedKeys) {
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode, c.numLock), c.vk)
            << "scancode " << c.scancode << " numLock " << c.numLock;
    }
}

TEST(SdlKeys, LettersDigitsAndFunctionKeysRunInOrder) {
    for (int i = 0; i < 26; ++i) {
        // The keycode plays no part here, so this is the US position: i = 0 gives 0x41 ('A') and i
        // = 25 gives 0x5A ('Z').
        EXPECT_EQ(VirtualKeyFromScancode(SDL_SCANCODE_A + i, true), 0x41 + i) << "letter " << i;
    }
    // SDL orders the digit row 1..9, 0; Windows' codes are the ASCII digits.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(VirtualKeyFromScancode(SDL_SCANCODE_1 + i, true), '1' + i) << "digit " << i + 1;
    }
    // Zero needs its own check because it follows 9 in SDL's order but precedes '1' in ASCII, so
    // '1' + 9 would be ':' and not '0'.
    EXPECT_EQ(VirtualKeyFromScancode(SDL_SCANCODE_0, true), '0');
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(VirtualKeyFromScancode(SDL_SCANCODE_F1 + i, true), VK_F1 + i) << "F" << i + 1;
        // SDL keeps F13 to F24 in a block apart from F1 to F12, while Windows numbers all 24
        // without a gap (VK_F1 + 12 is VK_F13). One loop over 24 scancodes would run into other
        // keys after F12.
        EXPECT_EQ(VirtualKeyFromScancode(SDL_SCANCODE_F13 + i, true), VK_F13 + i) << "F" << i + 13;
    }
}

TEST(SdlKeys, KeysWithoutACodeAndOutOfRangeValuesGiveZero) {
    // These values lie inside the scancode range but have no virtual-key code: the unknown key,
    // the unused numbers 1 to 3 below SDL_SCANCODE_A, some keys without a mapping, and the last
    // index a table of SDL_NUM_SCANCODES entries can have.
    const int kUnmapped[] = {SDL_SCANCODE_UNKNOWN, 1, 2, 3, SDL_SCANCODE_POWER,
                             SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_INTERNATIONAL1, SDL_SCANCODE_LANG1,
                             SDL_SCANCODE_MODE, SDL_NUM_SCANCODES - 1};
    for (int scancode : kUnmapped) {
        EXPECT_EQ(VirtualKeyFromScancode(scancode, true), 0) << scancode;
        EXPECT_EQ(VirtualKeyFromScancode(scancode, false), 0) << scancode;
    }
    // Both ends of the range and the extremes of int are covered: -1 and SDL_NUM_SCANCODES lie
    // just outside, and INT_MIN and INT_MAX show that the range check comes before the number is
    // used as an index.
    const int kOutOfRange[] = {-1, -512, INT_MIN, SDL_NUM_SCANCODES, SDL_NUM_SCANCODES + 1, INT_MAX};
    for (int scancode : kOutOfRange) {
        EXPECT_EQ(VirtualKeyFromScancode(scancode, true), 0) << scancode;
        KeyInput in = {scancode, true, false, false, false, true};
        // The same bad scancode also has to pass through the event path, where message 0 tells the
        // caller that there is nothing to post.
        EXPECT_EQ(TranslateKey(in).message, 0u) << scancode;
    }
}

// The program's key tables have 256 entries and the keyboard sends codes 1 to 254 only.
TEST(SdlKeys, EveryScancodeGivesAKeyboardCodeOrNone) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        for (bool numLock : {false, true}) {
            int vk = VirtualKeyFromScancode(scancode, numLock);
            EXPECT_TRUE(vk == 0 || (vk >= 1 && vk <= 254)) << scancode << " -> " << vk;
            KeyInput in = {scancode, true, false, false, false, numLock};
            KeyMessage msg = TranslateKey(in);
            // Message and code must be absent together: a message without a code would post key 0,
            // and a code without a message would lose the key. Both NumLock states are tried
            // because the keypad gives different codes in each.
            EXPECT_EQ(msg.message == 0, vk == 0) << scancode;
            if (vk != 0) {
                EXPECT_EQ(msg.wParam, WPARAM(vk)) << scancode;
            }
        }
    }
}

// Letters and digits go by the layout's symbol, everything else by position: the French
// layout's A sits where the US Q is, its top row gives symbols and still the digits' codes.
struct LayoutCase {
    const char* what;
    int scancode;
    // Letters arrive in lower case while virtual-key codes are the upper case ones, so 'a' (0x61)
    // has to become 'A' (0x41). A value of 0, or a symbol such as ',' that is neither letter nor
    // digit, leaves the choice to the scancode.
    int keycode;  // SDL_Keycode
    int vk;
};
const LayoutCase kLayoutCases[] = {
    {"US a", SDL_SCANCODE_A, 'a', 'A'},
    {"French a at the US Q", SDL_SCANCODE_Q, 'a', 'A'},
    {"French q at the US A", SDL_SCANCODE_A, 'q', 'Q'},
    {"French z at the US W", SDL_SCANCODE_W, 'z', 'Z'},
    {"German z at the US Y", SDL_SCANCODE_Y, 'z', 'Z'},
    {"French m at the US semicolon", SDL_SCANCODE_SEMICOLON, 'm', 'M'},
    {"French & at the US 1 is still 1", SDL_SCANCODE_1, '&', '1'},
    {"a digit symbol elsewhere", SDL_SCANCODE_GRAVE, '5', '5'},
    {"a letter position with another symbol keeps its position", SDL_SCANCODE_M, ',', 'M'},
    {"an unknown symbol keeps the position", SDL_SCANCODE_D, 0, 'D'},
    {"arrows ignore the symbol", SDL_SCANCODE_LEFT, 'a', VK_LEFT},
    {"keypad digits follow NumLock, not the symbol", SDL_SCANCODE_KP_4, '4', VK_NUMPAD4},
    {"a key without a position has no code", SDL_SCANCODE_UNKNOWN, 'a', 0},
};

TEST(SdlKeys, LettersAndDigitsFollowTheLayout) {
    for (const LayoutCase& c : kLayoutCases) {
        EXPECT_EQ(VirtualKey(c.scancode, c.keycode, true), c.vk) << c.what;
        // The seventh value is the flag for an Alt already used, false here, and has to be given
        // so that the keycode lands in the eighth place. The last row expects code 0, so wParam
        // must be 0 as well.
        KeyInput in = {c.scancode, true, false, false, false, true, false, c.keycode};
        EXPECT_EQ(TranslateKey(in).wParam, WPARAM(c.vk)) << c.what;
    }
}

// The alt value of in is the state after the event, so Alt's own press has it set and Alt's own
// release has it clear.
struct MessageCase {
    const char* what;
    KeyInput in;
    UINT message;
    WPARAM wParam;
    // Bits 0 to 15 hold the repeat count, 16 to 23 the scan code, 24 the extended mark, 29 Alt
    // held, 30 the key's previous state and 31 a release. For X going up with Alt held, 0x80000000
    // + 0x40000000 + 0x20000000 + 0x002D0000 + 1 gives 0xE02D0001. Keypad 7 without NumLock and
    // the Home key share VK_HOME and scan code 0x47, and differ just in bit 24.
    uint32_t lParam;
};

//                          scancode, down, repeat, alt, ctrl, numLock
const MessageCase kMessages[] = {
    {"A down", {SDL_SCANCODE_A, true, false, false, false, true}, WM_KEYDOWN, 'A', 0x001E0001},
    {"A repeat", {SDL_SCANCODE_A, true, true, false, false, true}, WM_KEYDOWN, 'A', 0x401E0001},
    {"A up", {SDL_SCANCODE_A, false, false, false, false, true}, WM_KEYUP, 'A', 0xC01E0001},
    {"Left down (extended)", {SDL_SCANCODE_LEFT, true, false, false, false, true}, WM_KEYDOWN,
     VK_LEFT, 0x014B0001},
    {"Escape down", {SDL_SCANCODE_ESCAPE, true, false, false, false, true}, WM_KEYDOWN, VK_ESCAPE,
     0x00010001},
    {"Alt down", {SDL_SCANCODE_LALT, true, false, true, false, true}, WM_SYSKEYDOWN, VK_MENU,
     0x20380001},
    {"Alt up", {SDL_SCANCODE_LALT, false, false, false, false, true}, WM_SYSKEYUP, VK_MENU,
     0xC0380001},
    {"Alt up after Alt+X", {SDL_SCANCODE_LALT, false, false, false, false, true, true}, WM_KEYUP,
     VK_MENU, 0xC0380001},
    {"X down with Alt", {SDL_SCANCODE_X, true, false, true, false, true}, WM_SYSKEYDOWN, 'X',
     0x202D0001},
    {"X repeat with Alt", {SDL_SCANCODE_X, true, true, true, false, true}, WM_SYSKEYDOWN, 'X',
     0x602D0001},
    {"X up with Alt", {SDL_SCANCODE_X, false, false, true, false, true}, WM_SYSKEYUP, 'X',
     0xE02D0001},
    {"X up after Alt", {SDL_SCANCODE_X, false, false, false, false, true}, WM_KEYUP, 'X',
     0xC02D0001},
    {"F4 down with Alt", {SDL_SCANCODE_F4, true, false, true, false, true}, WM_SYSKEYDOWN, VK_F4,
     0x203E0001},
    {"F10 down", {SDL_SCANCODE_F10, true, false, false, false, true}, WM_SYSKEYDOWN, VK_F10,
     0x00440001},
    {"F10 up", {SDL_SCANCODE_F10, false, false, false, false, true}, WM_SYSKEYUP, VK_F10,
     0xC0440001},
    {"F10 down with Control", {SDL_SCANCODE_F10, true, false, false, true, true}, WM_SYSKEYDOWN,
     VK_F10, 0x00440001},
    {"Control+Alt+X (AltGr) is no system key", {SDL_SCANCODE_X, true, false, true, true, true},
     WM_KEYDOWN, 'X', 0x202D0001},
    {"Keypad 7, NumLock off", {SDL_SCANCODE_KP_7, true, false, false, false, false}, WM_KEYDOWN,
     VK_HOME, 0x00470001},
    {"Home key (extended)", {SDL_SCANCODE_HOME, true, false, false, false, false}, WM_KEYDOWN,
     VK_HOME, 0x01470001},
    {"Apps down", {SDL_SCANCODE_APPLICATION, true, false, false, false, true}, WM_KEYDOWN, VK_APPS,
     0x015D0001},
};

// The system-key choice and bit 29 are separate: Control+Alt+X is a plain WM_KEYDOWN yet keeps the
// Alt bit (0x202D0001), while F10 alone is WM_SYSKEYDOWN with that bit clear (0x00440001).
TEST(SdlKeys, KeyEventsBecomeWindowsKeyMessages) {
    for (const MessageCase& c : kMessages) {
        KeyMessage msg = TranslateKey(c.in);
        EXPECT_EQ(msg.message, c.message) << c.what;
        EXPECT_EQ(msg.wParam, c.wParam) << c.what;
        // LPARAM carries the 32 bits zero-extended, as on 64-bit Windows.
        EXPECT_EQ(msg.lParam, LPARAM(c.lParam)) << c.what;
    }
}

// Alt's release after a run of SDL events, each posted as the backend posts it (TranslateKey,
// then NoteAltUse): a plain key-up once another key went down while Alt was held, a system
// key-up otherwise. The rules are the headless backend's too (platform/system_keys.h).
TEST(SdlKeys, AltReleasedAfterUseIsAPlainKeyUp) {
    struct Step {
        int scancode;
        bool down, repeat, alt;
    };
    const Step kAltDown = {SDL_SCANCODE_LALT, true, false, true};
    // The repeat flag is what tells this from a fresh press. After Alt and X, a fresh Alt press
    // starts over and its release is WM_SYSKEYUP, but a repeat must leave the use on record, so
    // the release stays WM_KEYUP.
    const Step kAltRepeat = {SDL_SCANCODE_LALT, true, true, true};
    const Step kXDown = {SDL_SCANCODE_X, true, false, true};
    const Step kXUp = {SDL_SCANCODE_X, false, false, true};
    // F10 gives WM_SYSKEYDOWN with alt false, so a system-key message comes before Alt is held and
    // must not count as a use of the later Alt press.
    const Step kF10Down = {SDL_SCANCODE_F10, true, false, false};
    const struct {
        const char* what;
        std::vector<Step> before;
        UINT altUp;
    } cases[] = {
        {"Alt alone", {kAltDown}, WM_SYSKEYUP},
        {"Alt with X", {kAltDown, kXDown, kXUp}, WM_KEYUP},
        {"Alt with X, then Alt repeating", {kAltDown, kXDown, kAltRepeat, kAltRepeat}, WM_KEYUP},
        {"X held before Alt, released while Alt is held", {kXDown, kAltDown, kXUp}, WM_SYSKEYUP},
        {"Alt with X, then Alt pressed afresh", {kAltDown, kXDown, kXUp, kAltDown}, WM_SYSKEYUP},
        {"F10 before Alt", {kF10Down, kAltDown}, WM_SYSKEYUP},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a use noted in one case cannot change the Alt release
        // of the next.
        bool altUsed = false;
        for (const Step& s : c.before) {
            // The flag goes in as it stood before this event. NoteAltUse then updates it from the
            // event and its message, so the new value first counts for the following event.
            KeyInput in = {s.scancode, s.down, s.repeat, s.alt, false, true, altUsed};
            KeyMessage msg = TranslateKey(in);
            NoteAltUse(in, msg, &altUsed);
        }
        // Alt is already up in its own release, so alt is false and the outcome rests on altUsed,
        // as left by the last step.
        KeyInput up = {SDL_SCANCODE_LALT, false, false, false, false, true, altUsed};
        EXPECT_EQ(TranslateKey(up).message, c.altUp) << c.what;
    }
}

// --- Alt+F4 from the SDL translation through the core's default handling ---

std::vector<UINT> seen;

// Each message is logged before the default handling runs, because DefWindowProcA calls back into
// this procedure with the messages that follow. Logging afterwards would put the nested messages
// ahead of the one that caused them.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    seen.push_back(msg);
    // The default handling of WM_DESTROY does not end the message loop, so without this the test
    // would never see WM_QUIT.
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ASSERT_NE returns from the function it stands in, which must return void. A key without a
// message is therefore reported and not posted, but the calling test carries on.
void PostTranslated(HWND hwnd, const KeyInput& in) {
    KeyMessage msg = TranslateKey(in);
    ASSERT_NE(msg.message, 0u);
    PostMessageA(hwnd, msg.message, msg.wParam, msg.lParam);
}

TEST(SdlKeys, AltF4ClosesTheWindowThroughTheDefaultHandling) {
    WNDCLASSEXA wc = {};
    // RegisterClassExA requires the structure's size here and fails without it.
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "AltF4Test";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "AltF4Test", "t", WS_POPUP, 0, 0, 64, 64, NULL, NULL, NULL, NULL);
    ASSERT_NE(hwnd, nullptr);
    PostTranslated(hwnd, {SDL_SCANCODE_LALT, true, false, true, false, true});
    // Alt has to be set in this event too: it makes F4 a WM_SYSKEYDOWN with bit 29 set, which is
    // what the default handling takes as a request to close.
    PostTranslated(hwnd, {SDL_SCANCODE_F4, true, false, true, false, true});
    // Creating the window has already sent messages straight to the procedure, and these are
    // dropped here. The two key messages are still waiting in the queue, so clearing after posting
    // loses neither.
    seen.clear();
    MSG msg;
    bool quit = false;
    // PeekMessageA returns at once on an empty queue, so a close that never happens ends after 100
    // passes and fails below, where a blocking GetMessageA would hang the test.
    for (int pass = 0; pass < 100 && !quit; ++pass) {
        if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) continue;
        // PeekMessageA returns true for WM_QUIT as for other messages, so it has to be recognised
        // by its number.
        if (msg.message == WM_QUIT) {
            quit = true;
        } else {
            // TranslateMessage is left out, so no character messages are made from the keys and
            // the log holds just the key messages and what the default handling sends.
            DispatchMessageA(&msg);
        }
    }
    EXPECT_TRUE(quit);
    // The first entry is Alt and the second F4. The other three arise while F4 is being
    // dispatched: the system command leads to the close, and the close to the destruction. The
    // comparison is exact, so an additional message or a changed order fails too.
    std::vector<UINT> expected = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(seen, expected);
}

}  // namespace
