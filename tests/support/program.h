// Runs the program's WinMain on the headless backend in a forked child, in a fresh folder, with
// a present hook, and brings back its exit code, every present's clock reading and test notes.
// The shared test helpers (TempDir, file helpers, RunForked, RunRecord) come with it.
#ifndef STAGE_TESTS_SUPPORT_PROGRAM_H
#define STAGE_TESTS_SUPPORT_PROGRAM_H

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "support/support.h"

const int kMaxPresents = 4096;
const int kNotes = 64;

// Written by the child into memory shared with the parent.
struct ChildRecord {
    int presents = 0;                 // SwapBuffers calls seen by the hook
    uint32_t clock[kMaxPresents] = {}; // the clock reading that let each present's tick run
    int notes[kNotes] = {};           // anything a test wants to bring back
};

struct ChildRun {
    int status = -1;                  // WinMain's result, or 100 + signal number if the child died
    ChildRecord record;
};

// Called in the child at every present: (index, clock, record). Post messages, move the clock.
using PresentFn = std::function<void(unsigned, uint32_t, ChildRecord&)>;
// Called in the child before WinMain (e.g. to set the clock or make a backend call fail).
using SetupFn = std::function<void(ChildRecord&)>;

// Every run ends: a hook that has not ended it by present `limit` posts Escape there.
ChildRun RunProgram(const std::string& dir, const PresentFn& onPresent, const SetupFn& setup = {},
                    unsigned limit = kMaxPresents - 2);

// Memory shared with forked children; never freed (tests are short).
void* MapSharedBytes(size_t size);
// A zeroed T in that memory.
template <typename T>
T* MapShared() {
    void* p = MapSharedBytes(sizeof(T));
    return p ? new (p) T() : nullptr;
}

#endif
