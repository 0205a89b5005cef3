// The characters' and scripts' state in two values: what a run changes (the character table, the
// stalled characters, where the interpreter stands) and what a load sets (the script table, the
// loader's line buffer and failure count). Both are parts of the current program (app/program_state.h).
#ifndef STAGE_ACTORS_ACTORS_H
#define STAGE_ACTORS_ACTORS_H

#include <cstdint>

#include "actors/character.h"
#include "actors/script.h"

// Stalled characters: every call for one is a waiting pass only (no steps, nothing logged)
// until ForceScript gives it a script again. The state stands beside the records, not in a
// register, so that traces and ForceScript's registers stay as they are.
const int STALL_OTHERS = 8;
struct Stalls {
    unsigned char obj[OBJ_SLOTS];          // 1: OBJ[i] is stalled
    const WinObject* other[STALL_OTHERS];  // stalled records outside OBJ; null entries are free
};

// Where the interpreter stands, for tools that place what it logs: while AdvanceScript runs,
// obj is the character and script and step name the step being taken (as the registers stood
// when it was taken). obj is null outside a call.
struct StepPlace {
    const WinObject* obj;
    int32_t script;
    int32_t step;
};

// The characters as the run changes them. OBJ comes last: its slots past TEMP_OC, which no tick
// writes, end the run's value, so that a snapshot can leave them out (app/program_state.h).
struct Actors {
    Stalls stalls;
    StepPlace stepPlace;
    WinObject OBJ[OBJ_SLOTS];  // the character table; slots 0 to TEMP_OC - 1 are active
};

// The scripts as the load leaves them.
struct Scripts {
    Script OSC[OSC_SLOTS];     // the script table: slots 0 idle, 2 walk, 3 turn
    int scrLoadFail;           // script files that failed to open
    char Line[LINE_SIZE];      // the line being parsed, with its line end and a NUL
};

bool operator==(const Actors& a, const Actors& b);
inline bool operator!=(const Actors& a, const Actors& b) { return !(a == b); }
bool operator==(const Scripts& a, const Scripts& b);
inline bool operator!=(const Scripts& a, const Scripts& b) { return !(a == b); }

// The current program's parts the functions of actors/ act on (defined with the program's
// state, app/program_state.cpp).
Actors& CurrentActors();
Scripts& CurrentScripts();

bool IsStalled(const WinObject* obj);
// The record runs its script again from its next call; ForceScript calls it.
void Unstall(const WinObject* obj);
// The interpreter stalls a record that reached its step bound.
void Stall(const WinObject* obj);
// No record is stalled (tools and tests call it when they start a run afresh).
void ClearStalls();

#endif
