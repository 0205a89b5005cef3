// The tick's observer hooks: a tool watches the program's own tick instead of copying a piece of
// it. The controls, each script step the interpreter takes, each sprite drawn and the scene pass
// call them.
#ifndef STAGE_ACTORS_TICK_HOOKS_H
#define STAGE_ACTORS_TICK_HOOKS_H

#include <cstdint>

#include "actors/character.h"

// One step the interpreter took: the character, the script slot and the step (the script
// file's line step + 1) as the registers stood when it was taken, and whether it was carried
// out (false: an invalid action, logged and skipped).
struct StepTaken {
    const WinObject* obj;
    int32_t script;
    int32_t step;
    bool valid;
};

// One sprite the scene pass drew: its texture name (0: none, a white rectangle) and its quad's
// corners in window pixels as given (right below x and bottom above y when mirrored or negative),
// and its facing (1: as stored; else mirrored).
struct SpriteDrawn {
    uint32_t texture;
    int32_t x, y, right, bottom;
    int32_t facing;
};

// Null members are not called. user is given back to each.
struct TickHooks {
    void (*afterControls)(void* user) = nullptr;                      // ParseCommands has run
    void (*afterStep)(const StepTaken& step, void* user) = nullptr;   // one step, after its log
    void (*afterDraw)(const SpriteDrawn& sprite, void* user) = nullptr;   // one sprite drawn
    void (*afterScene)(bool drawn, void* user) = nullptr;             // every character advanced
                                                                      // (and drawn and presented)
    void (*afterTick)(void* user) = nullptr;                          // the pacing too: the next
                                                                      // tick's due time is set
    void* user = nullptr;
};

// Sets the hooks (null: none) and returns the ones set before, so that a tool can put them
// back. One set watches at a time.
const TickHooks* SetTickHooks(const TickHooks* hooks);
// The hooks set, or null; the program's calls go through it.
const TickHooks* CurrentTickHooks();

#endif
