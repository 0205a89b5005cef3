// The character record: 64 numbered integer registers, the table of characters and the two
// operations that set characters up and switch their scripts from outside the interpreter.
#ifndef STAGE_ACTORS_CHARACTER_H
#define STAGE_ACTORS_CHARACTER_H

#include <cstdint>

// One character: registers 0 to 63. Script steps name registers by these numbers.
struct WinObject {
    int32_t r[64];
};

// Register numbers. The free registers (0, 9, 10, 14, 16, 17, 21-41, 44-63) are scripts' own.
namespace reg {
constexpr int wait = 1;        // ticks still to wait; the script runs on only while it is <= 0
constexpr int frame = 2;       // texture slot drawn
constexpr int entry = 3;       // step a script-switching step starts the new script at
constexpr int script = 4;      // script slot run (0 idle, 2 walk, 3 turn)
constexpr int speedX = 5;      // forward pixels per tick, times facing
constexpr int speedY = 6;      // upward pixels per tick
constexpr int nudgeX = 7;      // writing it moves posX by the operand times facing
constexpr int nudgeY = 8;      // writing it moves posY up by the operand
constexpr int posX = 11;
constexpr int posY = 12;
constexpr int facing = 13;     // 1 right (drawn as stored), -1 left (mirrored)
constexpr int step = 15;       // next step of the script, 0 to 127
constexpr int drawOffX = 18;
constexpr int turnOffX = 19;
constexpr int drawOffY = 20;
constexpr int drawWidth = 42;
constexpr int drawHeight = 43;
}  // namespace reg

// The registers' names as scripts' writers know them (wait, frame, posX, ...), by number; null
// for the free registers. Tools label traces and panels with them.
const int REGISTER_COUNT = 64;
extern const char* const REGISTER_NAMES[REGISTER_COUNT];

const int OBJ_SLOTS = 16;
// Characters active: slots 0 to TEMP_OC - 1 of the character table OBJ (a member of the current
// Actors value, actors/actors.h). The others stay zero and are never read.
constexpr int TEMP_OC = 3;
// The size the characters are drawn at from placement on (drawWidth and drawHeight).
const int32_t DRAWN_SIZE = 128;

// Start-up: writes the three starting records into slots 0, 1 and 2, none of them stalled.
void PlaceCharacters();
// Switches obj to script n at step 0 with no wait; no other register changes. A stalled
// character runs again.
void ForceScript(WinObject* obj, int32_t n);

#endif
