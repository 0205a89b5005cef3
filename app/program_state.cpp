// The program's own state, its comparison and snapshots.
#include "app/program_state.h"

#include <cstring>

// Holds the program's global state, compares states part by part, and copies a run to and from raw
// bytes.
ProgramState program;

bool operator==(const Loaded& a, const Loaded& b) {
    return a.scripts == b.scripts && a.frames == b.frames && a.test_png_tex == b.test_png_tex;
}

bool operator==(const Run& a, const Run& b) {
    return a.keys == b.keys && a.loop == b.loop && a.actors == b.actors;
}

bool operator==(const ProgramState& a, const ProgramState& b) {
    return a.loaded == b.loaded && a.run == b.run && a.window == b.window;
}

RunSnapshot TakeSnapshot(const Run& run) {
    RunSnapshot snapshot;
    std::memcpy(snapshot.bytes, &run, sizeof snapshot.bytes);
    return snapshot;
}

void RestoreSnapshot(Run& run, const RunSnapshot& snapshot) {
    std::memcpy(static_cast<void*>(&run), snapshot.bytes, sizeof snapshot.bytes);
    // The copied bytes stop before slot TEMP_OC; without this reset, run would keep its old values
    // in the later slots.
    for (int i = TEMP_OC; i < OBJ_SLOTS; ++i) run.actors.OBJ[i] = WinObject{};
}

ProgramState FreshProgram(const ProgramState& opened) {
    // The clock keeps its own defaults here, so fps60t starts at 1, not 0.
    ProgramState fresh{};
    fresh.window = opened.window;
    return fresh;
}
