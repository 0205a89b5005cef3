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

#endif
