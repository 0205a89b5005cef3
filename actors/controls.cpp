// The player controls: each character's left and right keys turn it, walk it within the
// bounds and stand it idle again, by switching it between the idle, walk and turn scripts.
#include "actors/controls.h"

#include <cstdint>

#include "actors/actors.h"
#include "actors/tick_hooks.h"
#include "input/keys.h"

const unsigned char KC[16][8] = {
    {0x57, 0x53, 0x41, 0x44, 0x56, 0, 0, 0},  // W S A D V
    {0x26, 0x28, 0x25, 0x27, 0x5D, 0, 0, 0},  // Up Down Left Right Apps
    {0x49, 0x4B, 0x4A, 0x4C, 0x4E, 0, 0, 0},  // I K J L N
};

namespace {

const int kIdle = 0;
const int kWalk = 2;
const int kTurn = 3;
const int32_t kRightBound = 487;

void Walk(WinObject* o) {
    int32_t* r = o->r;
    if (r[reg::script] == kWalk || r[reg::script] == kTurn) return;
    ForceScript(o, kWalk);
    r[reg::drawOffX] = static_cast<int32_t>(11u * static_cast<uint32_t>(r[reg::facing]));
    r[reg::drawOffY] = -7;
}

void Stand(WinObject* o) {
    int32_t* r = o->r;
    if (r[reg::script] == kIdle || r[reg::script] == kTurn) return;
    ForceScript(o, kIdle);
    r[reg::drawOffX] = 0;
    r[reg::drawOffY] = 0;
}

// Exactly one of the two keys is down and its side is allowed: turn toward it if needed, walk.
void Move(WinObject* o, bool left) {
    int32_t* r = o->r;
    const int32_t want = left ? -1 : 1;
    if (r[reg::facing] != want) {
        r[reg::facing] = want;
        ForceScript(o, kTurn);
        r[reg::turnOffX] = left ? 0 : 24;
    }
    Walk(o);
}

// Both keys down is always a stop, even past a bound, so no character walks past a bound.
void Control(WinObject* o, const unsigned char* row) {
    const unsigned char* key = CurrentKeys().key;
    const bool l = key[row[KC_LEFT]] != 0;
    const bool r = key[row[KC_RIGHT]] != 0;
    const int32_t x = o->r[reg::posX];
    const bool leftAllowed = l && !r && x > 0;
    const bool rightAllowed = r && !l && x <= kRightBound;
    if (leftAllowed || rightAllowed) {
        Move(o, leftAllowed);
    } else {
        Stand(o);
    }
}

}  // namespace

void ParseCommands() {
    WinObject* OBJ = CurrentActors().OBJ;
    for (int i = 0; i < TEMP_OC; ++i) Control(&OBJ[i], KC[i]);
    ReleaseKeys();
    const TickHooks* hooks = CurrentTickHooks();
    if (hooks != nullptr && hooks->afterControls != nullptr) hooks->afterControls(hooks->user);
}
