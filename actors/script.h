// Scripts: the record, the script files and the built-in default script (the loader that reads
// the files is actors/loader.h).
#ifndef STAGE_ACTORS_SCRIPT_H
#define STAGE_ACTORS_SCRIPT_H

#include <cstddef>
#include <cstdint>

#include "files/run_folders.h"

const int SCRIPT_STEPS = 128;
const int OSC_SLOTS = 64;
// A script file line kept by the loader: at most LINE_SIZE - 1 bytes with its line end, then a NUL.
const int LINE_SIZE = 128;

// One script: step i is codes[i] (operation x 100 + register) with operands[i].
struct Script {
    int32_t codes[SCRIPT_STEPS];
    int32_t operands[SCRIPT_STEPS];
};

// The script files and the slots they fill, in loading order.
struct ScriptFile {
    int slot;
    const char* path;
};
const int SCRIPT_FILE_COUNT = 3;
const ScriptFile SCRIPT_FILES[SCRIPT_FILE_COUNT] = {
    {0, STAGE_SCRIPTS_FOLDER "/scr_idle.txt"},
    {2, STAGE_SCRIPTS_FOLDER "/scr_walk.txt"},
    {3, STAGE_SCRIPTS_FOLDER "/scr_turn.txt"}};

// The script table OSC, the line buffer and the failure count are members of the current
// Actors value (actors/actors.h).
extern const Script s_def;      // the built-in default script: stands in for a file that cannot be opened

#endif
