// The character record: 64 numbered integer registers, the table of characters and the two
// operations that set characters up and switch their scripts from outside the interpreter.
#ifndef STAGE_ACTORS_CHARACTER_H
#define STAGE_ACTORS_CHARACTER_H

#include <cstdint>

// One character: registers 0 to 63. Script steps name registers by these numbers.
struct WinObject {
    int32_t r[64];
};

// The named registers, each once: its name (as scripts' writers know it) and its number. The
// free registers (0, 9, 10, 14, 16, 17, 21-41, 44-63) are scripts' own.
//   wait      ticks still to wait; the script runs on only while it is <= 0
//   frame     texture slot drawn
//   entry     step a script-switching step starts the new script at
//   script    script slot run (0 idle, 2 walk, 3 turn)
//   speedX    forward pixels per tick, times facing
//   speedY    upward pixels per tick
//   nudgeX    writing it moves posX by the operand times facing
//   nudgeY    writing it moves posY up by the operand
//   facing    1 right (drawn as stored), -1 left (mirrored)
//   step      next step of the script, 0 to 127
#define STAGE_NAMED_REGISTERS(X)                                                                  \
    X(wait, 1) X(frame, 2) X(entry, 3) X(script, 4) X(speedX, 5) X(speedY, 6) X(nudgeX, 7)       \
    X(nudgeY, 8) X(posX, 11) X(posY, 12) X(facing, 13) X(step, 15) X(drawOffX, 18)               \
    X(turnOffX, 19) X(drawOffY, 20) X(drawWidth, 42) X(drawHeight, 43)

// Register numbers by name: reg::wait is 1.
namespace reg {
#define STAGE_REGISTER_NUMBER(name, number) constexpr int name = number;
STAGE_NAMED_REGISTERS(STAGE_REGISTER_NUMBER)
#undef STAGE_REGISTER_NUMBER
}  // namespace reg

// The registers' names by number, from the same list; null for the free registers. Tools label
// traces and panels with them.
const int REGISTER_COUNT = 64;
extern const char* const (&REGISTER_NAMES)[REGISTER_COUNT];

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
