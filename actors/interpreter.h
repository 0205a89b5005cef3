// The script interpreter: moves one character one tick forward in its script.
#ifndef STAGE_ACTORS_INTERPRETER_H
#define STAGE_ACTORS_INTERPRETER_H

#include "actors/actors.h"

// The scene pass calls it once per active character per tick, just before drawing it.
void AdvanceScript(WinObject* obj);

// A call that takes this many steps (8,192) without reaching a positive wait is looping: there
// are no more places to be than the table's slots times their steps. It logs kErrNoWait
// (diag/messages.h) once and stalls the character.
const uint32_t STEP_BOUND = uint32_t(OSC_SLOTS) * uint32_t(SCRIPT_STEPS);

// The interpreter's rules one step at a time, for tools that run scripts without the log (the
// checker). ValidAction: whether a step of this code is carried out (operations 1 to 3 on
// registers 0 to 63) rather than logged as invalid. StepInRange: whether obj's script and step
// name a step of the table. TakeStep: takes that step as AdvanceScript does (operation, side
// effect, step + 1) on the 64 registers r; it logs nothing and leaves stepPlace alone, and
// returns ValidAction of the step's code. The step must be in range.
// All three act on the current Actors value's script table.
bool ValidAction(int32_t code);
bool StepInRange(const WinObject* obj);
bool TakeStep(int32_t* r);

#endif
