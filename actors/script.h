// Scripts: the record, the script table, the built-in default script and the loader.
#ifndef STAGE_ACTORS_SCRIPT_H
#define STAGE_ACTORS_SCRIPT_H

#include <cstdint>

const int SCRIPT_STEPS = 128;
const int OSC_SLOTS = 64;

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
    {0, "Scripts/scr_idle.txt"}, {2, "Scripts/scr_walk.txt"}, {3, "Scripts/scr_turn.txt"}};

extern Script OSC[OSC_SLOTS];   // slots 0 idle, 2 walk, 3 turn
extern const Script s_def;      // stands in for a script file that cannot be opened
extern int scrLoadFail;         // script files that failed to open

bool FileExists(const char* path);
Script LoadScript(const char* path);
// Start-up: loads the idle, walk and turn files into slots 0, 2 and 3.
void LoadScripts();

#endif
