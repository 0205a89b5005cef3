// Forked runs of the program on the headless backend, with a hook at every present.
#include "support/program.h"

#include <windows.h>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/headless/headless.h"

namespace {

struct HookState {
    const PresentFn* fn;
    ChildRecord* record;
    unsigned limit;
};

// Runs in the child. The count goes on past kMaxPresents while clocks are stored only below it,
// and it already includes the current present when the callback runs. From the limit on, each
// present posts Escape to end the program.
void OnPresent(unsigned index, unsigned clock, void* user) {
    HookState* s = static_cast<HookState*>(user);
    if (s->record->presents < kMaxPresents) s->record->clock[s->record->presents] = clock;
    s->record->presents += 1;
    if (*s->fn) (*s->fn)(index, clock, *s->record);
    if (index >= s->limit) HeadlessPost(WM_KEYDOWN, VK_ESCAPE, 1);
}

}  // namespace

ChildRun RunProgram(const std::string& dir, const PresentFn& onPresent, const SetupFn& setup,
                    unsigned limit) {
    void* shared = MapSharedBytes(sizeof(ChildRecord));
    ChildRun run;
    if (shared == nullptr) return run;
    // Built in shared memory before the fork, so the parent can read what the child wrote.
    ChildRecord* record = new (shared) ChildRecord();
    run.status = RunForked([&]() {
        // Changes the directory in the child only; 99 marks a failure here.
        if (chdir(dir.c_str()) != 0) return 99;
        if (setup) setup(*record);
        HookState state{&onPresent, record, limit};
        HeadlessSetPresentHook(OnPresent, &state);
        char commandLine[] = "";
        return WinMain(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), nullptr, commandLine,
                       SW_SHOWNORMAL);
    });
    // Copied out before the mapping goes.
    run.record = *record;
    munmap(shared, sizeof(ChildRecord));
    return run;
}

// The caller unmaps with the same size.
void* MapSharedBytes(size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}
