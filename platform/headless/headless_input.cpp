// Key, close and focus events of the headless backend, posted to the program's window as the
// real window would post them: system keys while Alt is held and for F10, with Windows' lParam.
#include "platform/headless/headless_state.h"

#include "platform/backend.h"
#include "platform/system_keys.h"

namespace {

const LPARAM kRepeatOne = 1;
const LPARAM kWasDown = LPARAM(KF_REPEAT) << 16;
const LPARAM kReleased = LPARAM(KF_UP) << 16;

bool IsKeyCode(int vk) { return vk >= 1 && vk <= 254; }

bool AltDown() { return headless.down[VK_MENU]; }

// Posts with the clock held still, so that posting takes no virtual time.
bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = CoreMainWindow();
    if (window == nullptr) return false;
    headless.frozen += 1;
    BOOL ok = PostMessageA(window, message, wParam, lParam);
    headless.frozen -= 1;
    return ok != FALSE;
}

}  // namespace

bool HeadlessKeyDown(int vk) {
    if (!IsKeyCode(vk) || CoreMainWindow() == nullptr) return false;
    const bool repeat = headless.down[vk];
    const bool alt = AltDown() || vk == VK_MENU;
    LPARAM lParam = kRepeatOne;
    if (repeat) lParam |= kWasDown;
    if (alt) lParam |= kKeyAltBit;
    NoteAltUse(vk, true, repeat, alt, &headless.altUsed);
    headless.down[vk] = true;
    const bool system = IsSystemKeyEvent(vk, true, alt, false, headless.altUsed);
    return Post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), lParam);
}

// Alt's own release is a system key-up, unless another key went down while it was held; then
// it is a plain key-up, as Windows sends it. Control counts for nothing here: a timeline's
// Control+Alt keys are system keys.
bool HeadlessKeyUp(int vk) {
    if (!IsKeyCode(vk) || CoreMainWindow() == nullptr) return false;
    headless.down[vk] = false;
    const bool alt = AltDown();
    LPARAM lParam = kRepeatOne | kWasDown | kReleased;
    if (alt) lParam |= kKeyAltBit;
    const bool system = IsSystemKeyEvent(vk, false, alt, false, headless.altUsed);
    return Post(system ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), lParam);
}

bool HeadlessPost(unsigned message, uintptr_t wParam, intptr_t lParam) {
    return Post(message, wParam, lParam);
}

bool HeadlessClose() { return Post(WM_CLOSE, 0, 0); }

