// The script interpreter: moves one character one tick forward in its script.
#ifndef STAGE_ACTORS_INTERPRETER_H
#define STAGE_ACTORS_INTERPRETER_H

#include "actors/character.h"
#include "actors/script.h"

// The scene pass calls it once per active character per tick, just before drawing it.
void AdvanceScript(WinObject* obj);

// A call that takes this many steps (8,192) without reaching a positive wait is looping: there
// are no more places to be than the table's slots times their steps. It logs kErrNoWait
// (diag/messages.h) once and stalls the character.
const uint32_t STEP_BOUND = uint32_t(OSC_SLOTS) * uint32_t(SCRIPT_STEPS);

// Stalled characters: every call for one is a waiting pass only (no steps, nothing logged)
// until ForceScript gives it a script again. The state stands beside the records, not in a
// register, so that traces and ForceScript's registers stay as they are. A tool may copy the
// whole value to save it and assign it back to restore it.
const int STALL_OTHERS = 8;
struct Stalls {
    unsigned char obj[OBJ_SLOTS];          // 1: OBJ[i] is stalled
    const WinObject* other[STALL_OTHERS];  // stalled records outside OBJ; null entries are free
};
extern Stalls stalls;

bool IsStalled(const WinObject* obj);
// The record runs its script again from its next call; ForceScript calls it.
void Unstall(const WinObject* obj);
// No record is stalled (tools and tests call it when they start a run afresh).
void ClearStalls();

// Where the interpreter stands, for tools that place what it logs: while AdvanceScript runs,
// obj is the character and script and step name the step being taken (as the registers stood
// when it was taken). obj is null outside a call.
struct StepPlace {
    const WinObject* obj;
    int32_t script;
    int32_t step;
};
extern StepPlace stepPlace;

// The interpreter's rules one step at a time, for tools that run scripts without the log (the
// checker). ValidAction: whether a step of this code is carried out (operations 1 to 3 on
// registers 0 to 63) rather than logged as invalid. StepInRange: whether obj's script and step
// name a step of the table. TakeStep: takes that step as AdvanceScript does (operation, side
// effect, step + 1) on the 64 registers r; it logs nothing and leaves stepPlace alone, and
// returns ValidAction of the step's code. The step must be in range.
bool ValidAction(int32_t code);
bool StepInRange(const WinObject* obj);
bool TakeStep(int32_t* r);

#endif
