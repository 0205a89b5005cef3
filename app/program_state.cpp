// The program's own state and the switch that makes a state current in every module.
#include "app/program_state.h"

// Switching states points each module at its own part of one ProgramState, so the parts in use
// belong together; a null state clears the pointers, and CurrentActors and CurrentLoop then have
// nothing to refer to.
ProgramState program;

namespace {

ProgramState* current = nullptr;

}  // namespace

bool operator==(const ProgramState& a, const ProgramState& b) {
    return a.actors == b.actors && a.keys == b.keys && a.frames == b.frames && a.loop == b.loop &&
           a.window == b.window;
}

ProgramState* CurrentProgram() { return current; }

ProgramState* SetCurrentProgram(ProgramState* state) {
    ProgramState* was = current;
    current = state;
    SetCurrentActors(state != nullptr ? &state->actors : nullptr);
    SetCurrentKeys(state != nullptr ? &state->keys : nullptr);
    SetCurrentFrames(state != nullptr ? &state->frames : nullptr);
    SetCurrentLoop(state != nullptr ? &state->loop : nullptr);
    SetCurrentWindow(state != nullptr ? &state->window : nullptr);
    return was;
}

ProgramState FreshProgram(const ProgramState& opened) {
    ProgramState fresh{};
    fresh.window = opened.window;
    // Zero means no test image, so UnloadProgram deletes none for the fresh state until
    // LoadProgram stores a name.
    fresh.window.test_png_tex = 0;
    return fresh;
}
