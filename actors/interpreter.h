// The script interpreter: moves one character one tick forward in its script.
#ifndef STAGE_ACTORS_INTERPRETER_H
#define STAGE_ACTORS_INTERPRETER_H

#include "actors/character.h"

// The scene pass calls it once per active character per tick, just before drawing it.
void AdvanceScript(WinObject* obj);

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
