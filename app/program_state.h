// The program's whole state as one value: what a load sets (Loaded), what a run changes (Run) and
// the window's handles. As with a Dear ImGui context, there is one current value, which every
// module acts on; a tool makes a value of its own current with ProgramScope, all of it at once.
#ifndef STAGE_APP_PROGRAM_STATE_H
#define STAGE_APP_PROGRAM_STATE_H

#include <cstddef>

#include "actors/actors.h"
#include "app/loop_clock.h"
#include "app/window.h"
#include "gfx/frames.h"
#include "input/keys.h"

// What a load or reload sets, and nothing else writes: the scripts, the frames and the test image.
struct Loaded {
    Scripts scripts;            // OSC, scrLoadFail, Line
    Frames frames;              // textures, TEMP_TL, frameTextC
    unsigned int test_png_tex;  // the start-up test image's texture name
};

// What a run changes tick by tick. The character table ends it (see RunSnapshot).
struct Run {
    KeyTables keys;   // key, rel
    LoopClock loop;   // Running, nextDraw, fps60t
    Actors actors;    // OBJ, stalls, stepPlace
};

struct ProgramState {
    Loaded loaded;
    Run run;
    MainWindow window;  // hwnd, hDC, hRC
};

bool operator==(const Loaded& a, const Loaded& b);
inline bool operator!=(const Loaded& a, const Loaded& b) { return !(a == b); }
bool operator==(const Run& a, const Run& b);
inline bool operator!=(const Run& a, const Run& b) { return !(a == b); }
bool operator==(const ProgramState& a, const ProgramState& b);
inline bool operator!=(const ProgramState& a, const ProgramState& b) { return !(a == b); }

// A snapshot: a copy of a Run as far as a tick writes it, that is without the character slots
// past TEMP_OC, which stay zero. Restoring one gives back the Run it was taken of.
constexpr size_t kRunSnapshotBytes = sizeof(Run) - (OBJ_SLOTS - TEMP_OC) * sizeof(WinObject);
struct RunSnapshot {
    alignas(Run) unsigned char bytes[kRunSnapshotBytes];
};
static_assert(offsetof(Run, actors) + offsetof(Actors, OBJ) + sizeof(Actors::OBJ) == sizeof(Run),
              "the character table ends the run's value");
static_assert(sizeof(RunSnapshot) <= 4096, "a snapshot stays within 4 KB");
RunSnapshot TakeSnapshot(const Run& run);
void RestoreSnapshot(Run& run, const RunSnapshot& snapshot);

// The program's own state: a fixed global created at program start and kept until exit. WinMain
// makes it current before its first step.
extern ProgramState program;

// Makes state current for as long as the scope lives; the value current before comes back at its
// end. Scopes nest.
class ProgramScope {
public:
    explicit ProgramScope(ProgramState& state);
    ~ProgramScope();
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;

private:
    ProgramState* was_;
};

// Makes state current (null: none) and returns the value current before: for a process that keeps
// one value current from start to end. ProgramScope is made of it.
ProgramState* SetCurrentProgram(ProgramState* state);
// The current value (null before the first is made current).
ProgramState* CurrentProgram();

// A state as it stands when the window has just been opened: the window's handles of opened,
// everything else at its start value. A tool's reload starts from it.
ProgramState FreshProgram(const ProgramState& opened);

#endif
