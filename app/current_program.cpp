// The one current program state, and the accessors through which every module reaches its parts
// of it. Kept apart from the state's other functions so that a tool links only what it calls.
#include "app/program_state.h"

namespace {

ProgramState* current = nullptr;

}  // namespace

// Each module declares the accessor of its parts in its own header (actors/actors.h,
// input/keys.h, gfx/frames.h, app/loop_clock.h, app/window.h); they are defined here, where the
// whole value is known, so that no module includes a folder above its own.
Actors& CurrentActors() { return current->run.actors; }
Scripts& CurrentScripts() { return current->loaded.scripts; }
KeyTables& CurrentKeys() { return current->run.keys; }
Frames& CurrentFrames() { return current->loaded.frames; }
LoopClock& CurrentLoop() { return current->run.loop; }
MainWindow& CurrentWindow() { return current->window; }

ProgramState* CurrentProgram() { return current; }

ProgramState* SetCurrentProgram(ProgramState* state) {
    ProgramState* was = current;
    current = state;
    return was;
}

ProgramScope::ProgramScope(ProgramState& state) : was_(SetCurrentProgram(&state)) {}
ProgramScope::~ProgramScope() { SetCurrentProgram(was_); }

