// The script interpreter: moves one character one tick forward in its script.
#ifndef STAGE_ACTORS_INTERPRETER_H
#define STAGE_ACTORS_INTERPRETER_H

#include "actors/character.h"

// The scene pass calls it once per active character per tick, just before drawing it.
void AdvanceScript(WinObject* obj);

#endif
