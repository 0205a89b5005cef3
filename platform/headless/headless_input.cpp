// Key, close and focus events of the headless backend, posted to the program's window as the
// real window would post them: system keys while Alt is held and for F10, with Windows' lParam.
#include "platform/headless/headless.h"

#include "platform/backend.h"

namespace {

const LPARAM kRepeatOne = 1;
const LPARAM kAltContext = LPARAM(KF_ALTDOWN) << 16;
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
    LPARAM lParam = kRepeatOne;
    if (headless.down[vk]) lParam |= kWasDown;
    bool alt = AltDown() || vk == VK_MENU;
    if (alt) lParam |= kAltContext;
    if (AltDown() && vk != VK_MENU) headless.altUsed = true;
    if (vk == VK_MENU && !headless.down[VK_MENU]) headless.altUsed = false;
    headless.down[vk] = true;
    return Post(alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), lParam);
}

// Alt's own release is a system key-up, unless another key went down while it was held; then
// it is a plain key-up, as Windows sends it.
bool HeadlessKeyUp(int vk) {
    if (!IsKeyCode(vk) || CoreMainWindow() == nullptr) return false;
    LPARAM lParam = kRepeatOne | kWasDown | kReleased;
    UINT message = WM_KEYUP;
    if (vk == VK_MENU) {
        if (!headless.altUsed) message = WM_SYSKEYUP;
    } else if (AltDown()) {
        lParam |= kAltContext;
        message = WM_SYSKEYUP;
    } else if (vk == VK_F10) {
        message = WM_SYSKEYUP;
    }
    headless.down[vk] = false;
    return Post(message, WPARAM(vk), lParam);
}

bool HeadlessPost(unsigned message, uintptr_t wParam, intptr_t lParam) {
    return Post(message, wParam, lParam);
}

bool HeadlessClose() { return Post(WM_CLOSE, 0, 0); }

