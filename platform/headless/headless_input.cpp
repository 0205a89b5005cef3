// Key, close and focus events of the headless backend, posted to the program's window through the
// one event entry (platform/program_events.h), with the virtual clock held still while they are.
#include "platform/headless/headless_state.h"

#include "platform/backend.h"
#include "platform/program_events.h"

namespace {

// Posts with the clock held still, so that posting takes no virtual time.
template <class PostFn>
bool Frozen(PostFn post) {
    headless.frozen += 1;
    const bool ok = post();
    headless.frozen -= 1;
    return ok;
}

}  // namespace

bool HeadlessPostEvent(const ProgramEvent& event) {
    return Frozen([&] { return PostProgramEvent(event); });
}

bool HeadlessKeyDown(int vk) { return HeadlessPostEvent({ProgramEventKind::KeyDown, vk}); }

bool HeadlessKeyUp(int vk) { return HeadlessPostEvent({ProgramEventKind::KeyUp, vk}); }

bool HeadlessClose() { return HeadlessPostEvent({ProgramEventKind::Close}); }

bool HeadlessPost(unsigned message, uintptr_t wParam, intptr_t lParam) {
    return Frozen([&] {
        HWND window = CoreMainWindow();
        return window != nullptr && PostMessageA(window, message, wParam, lParam) != FALSE;
    });
}
