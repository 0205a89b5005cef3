// The character table and the two operations that touch characters from outside the
// interpreter: placing them at start-up and switching their script.
#include "actors/character.h"

#include "actors/actors.h"

namespace {

// REGISTER_NAMES as a value, filled from the list of named registers at compile time.
struct RegisterNames {
    const char* name[REGISTER_COUNT];
};

constexpr RegisterNames NameRegisters() {
    RegisterNames names = {};
#define STAGE_REGISTER_NAME(register_name, number)                                                  \
    static_assert(number > 0 && number < REGISTER_COUNT, "a register number is 1 to 63");         \
    names.name[number] = #register_name;
    STAGE_NAMED_REGISTERS(STAGE_REGISTER_NAME)
#undef STAGE_REGISTER_NAME
    return names;
}

constexpr RegisterNames kRegisterNames = NameRegisters();

// Each number named once: the list has as many names as the table holds.
constexpr int NamedCount() {
    int n = 0;
    for (const char* name : kRegisterNames.name) n += name != nullptr;
    return n;
}
#define STAGE_REGISTER_ONE(name, number) +1
static_assert(NamedCount() == 0 STAGE_NAMED_REGISTERS(STAGE_REGISTER_ONE), "two registers share a number");
#undef STAGE_REGISTER_ONE

}  // namespace

const char* const (&REGISTER_NAMES)[REGISTER_COUNT] = kRegisterNames.name;

void PlaceCharacters() {
    // One record is filled once and copied three times with a new position between copies, so the
    // characters share frame 1, facing right, size 128 and, from the zeroed rest, script 0, step 0
    // and no wait.
    WinObject start = {};
    start.r[reg::frame] = 1;
    start.r[reg::posX] = 100;
    start.r[reg::posY] = 54;
    start.r[reg::drawWidth] = DRAWN_SIZE;
    start.r[reg::drawHeight] = DRAWN_SIZE;
    start.r[reg::facing] = 1;
    start.r[reg::turnOffX] = 16;
    WinObject* OBJ = CurrentActors().OBJ;
    OBJ[0] = start;
    start.r[reg::posX] = 250;
    start.r[reg::posY] = 182;
    OBJ[1] = start;
    start.r[reg::posX] = 150;
    start.r[reg::posY] = 310;
    OBJ[2] = start;
    for (int i = 0; i < 3; ++i) Unstall(&OBJ[i]);
}

void ForceScript(WinObject* obj, int32_t n) {
    obj->r[reg::script] = n;
    // A leftover step would start the new script in its middle, and a leftover positive wait would
    // hold back its first step.
    obj->r[reg::step] = 0;
    obj->r[reg::wait] = 0;
    Unstall(obj);
}
