// Fuzz target: a fuzzed script table, starting registers and key states, run tick after tick
// through the controls and AdvanceScript with ForceScript calls between, against the model of
// tests/actors (model.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "actors/actors.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "app/program_state.h"
#include "diag/log.h"
#include "diag/messages.h"
#include "input/keys.h"
#include "model.h"

namespace {

const int kMaxTicks = 8;
const int kMaxSlotsFilled = 6;

// The messages the program logged since the last comparison, as the model's kinds (-1 for any
// other message).
std::vector<int> logged;

int KindOf(const char* text) {
    if (std::strcmp(text, kErrInvalidAction) == 0) return model::kInvalid;
    if (std::strcmp(text, kErrStepOutOfRange) == 0) return model::kRange;
    if (std::strcmp(text, kErrNoWait) == 0) return model::kNoWait;
    return -1;
}

// Mostly numbers scripts use, sometimes any 32-bit value.
int32_t Number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return in.ConsumeIntegralInRange<int32_t>(-3, 3);
    case 1: return in.ConsumeIntegralInRange<int32_t>(-140, 140);
    case 2: return in.ConsumeIntegralInRange<int32_t>(0, 600);
    default: return in.ConsumeIntegral<int32_t>();
    }
}

int32_t Code(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegral<int32_t>();
    int32_t code = in.ConsumeIntegralInRange<int32_t>(0, 4) * 100 + in.ConsumeIntegralInRange<int32_t>(0, 99);
    return in.ConsumeBool() ? code : -code;
}

// The same scripts into the program's table and the model's.
void FillScripts(FuzzedDataProvider& in, model::World& w) {
    Script* OSC = CurrentScripts().OSC;
    const int slots = in.ConsumeIntegralInRange<int>(0, kMaxSlotsFilled);
    for (int k = 0; k < slots; ++k) {
        const int slot = in.ConsumeIntegralInRange<int>(0, OSC_SLOTS - 1);
        const int steps = in.ConsumeIntegralInRange<int>(0, SCRIPT_STEPS);
        for (int i = 0; i < steps; ++i) {
            OSC[slot].codes[i] = w.osc[slot].code[i] = Code(in);
            OSC[slot].operands[i] = w.osc[slot].opnd[i] = Number(in);
        }
    }
}

// The placed characters with some registers overwritten, in the program and in the model.
void PlaceFuzzed(FuzzedDataProvider& in, model::World& w) {
    PlaceCharacters();
    WinObject* OBJ = CurrentActors().OBJ;
    const int writes = in.ConsumeIntegralInRange<int>(0, 24);
    for (int k = 0; k < writes; ++k) {
        WinObject& o = OBJ[in.ConsumeIntegralInRange<int>(0, TEMP_OC - 1)];
        o.r[in.ConsumeIntegralInRange<int>(0, 63)] = Number(in);
    }
    for (int i = 0; i < TEMP_OC; ++i) std::memcpy(w.obj[i], OBJ[i].r, sizeof w.obj[i]);
}

// Some keys go down or get their release, as WinProc records them, in both tables.
void PressKeys(FuzzedDataProvider& in, model::World& w) {
    KeyTables& k = CurrentKeys();
    const int n = in.ConsumeIntegralInRange<int>(0, 4);
    for (int j = 0; j < n; ++j) {
        const uint8_t code = in.ConsumeIntegral<uint8_t>();
        const bool down = in.ConsumeBool();
        if (down) {
            k.key[code] = 1;
            k.rel[code] = 0;
        } else {
            k.rel[code] = 1;
        }
        model::KeyMessage(w, down, code);
    }
}

// The program and the model agree on every character's registers and stall, the key tables and
// the messages logged since the last comparison.
void Compare(const model::World& w) {
    const Actors& a = CurrentActors();
    for (int i = 0; i < TEMP_OC; ++i) {
        if (std::memcmp(a.OBJ[i].r, w.obj[i], sizeof w.obj[i]) != 0) std::abort();
        if (IsStalled(&a.OBJ[i]) != w.stalled[i]) std::abort();
    }
    const KeyTables& k = CurrentKeys();
    if (std::memcmp(k.key, w.key, sizeof w.key) != 0 || std::memcmp(k.rel, w.rel, sizeof w.rel) != 0) std::abort();
    if (logged != w.log) std::abort();
}

}  // namespace

// The debug log, kept in memory (this target is built without the file log).
int lognull = -99999;

void Log(const char* text, const int* number, bool newline) {
    logged.push_back(*number != lognull || newline ? -1 : KindOf(text));
}

// The interpreter never writes a number first.
void Log(const int*, const char*, bool) { logged.push_back(-1); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The state the interpreter and the controls act on, and the model's, both fresh.
    static ProgramState state;
    static model::World world;
    state = ProgramState{};
    world = model::World{};
    SetCurrentProgram(&state);
    logged.clear();

    FuzzedDataProvider in(data, size);
    FillScripts(in, world);
    PlaceFuzzed(in, world);
    const int ticks = in.ConsumeIntegralInRange<int>(1, kMaxTicks);
    for (int t = 0; t < ticks; ++t) {
        const uint8_t action = in.ConsumeIntegral<uint8_t>();
        if (action & 1) PressKeys(in, world);
        if (action & 2) {
            const int who = in.ConsumeIntegralInRange<int>(0, TEMP_OC - 1);
            const int32_t n = Number(in);
            ForceScript(&CurrentActors().OBJ[who], n);
            model::Force(world, who, n);
        }
        if (action & 4) {
            ParseCommands();
            model::Controls(world);
            Compare(world);
        }
        for (int i = 0; i < TEMP_OC; ++i) {
            AdvanceScript(&CurrentActors().OBJ[i]);
            model::Advance(world, i);
            Compare(world);
            logged.clear();
            world.log.clear();
        }
    }
    return 0;
}
