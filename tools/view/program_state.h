// The program's run-time state as one plain value: what a tick reads and writes (characters,
// key tables, the interpreter's stalled characters), so the viewer can snapshot a run, go back to a tick and start it over.
#ifndef STAGE_TOOLS_VIEW_PROGRAM_STATE_H
#define STAGE_TOOLS_VIEW_PROGRAM_STATE_H

#include "actors/character.h"
#include "actors/interpreter.h"

struct ProgramState {
    WinObject obj[OBJ_SLOTS];
    unsigned char key[256];
    unsigned char rel[256];
    Stalls stalls;
};

// The program's globals as they stand, and back.
ProgramState SaveProgramState();
void RestoreProgramState(const ProgramState& s);
// Frees every frame texture and pixel buffer and empties the texture table, so the frames can be
// loaded again; needs the context the textures were made in.
void ClearTextures();
// Everything a start-up writes back to its first value: characters, keys, stalls, the script
// table and its failure count. The texture table is ClearTextures' job.
void ClearProgramState();

#endif
