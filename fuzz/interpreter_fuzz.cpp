// Fuzz target: a fuzzed script table, starting registers and key states, run tick after tick
// through the controls and AdvanceScript with ForceScript calls between, against a plain model.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/character.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/script.h"
#include "input/keys.h"
#include "diag/log.h"
#include "diag/messages.h"

namespace {

const int kMaxTicks = 8;
const int kMaxSlotsFilled = 6;

// The messages of one call, those the program logged and those the model expects, each kept
// as a count and a hash of the order of message kinds (0 invalid, 1 no wait, 2 out of range,
// 3 anything else).
struct LogTrail {
    uint64_t count = 0;
    uint64_t hash = 0;
    void Add(int kind) {
        ++count;
        hash = hash * 0x100000001B3ull + static_cast<uint64_t>(kind + 1);
    }
    bool operator!=(const LogTrail& o) const { return count != o.count || hash != o.hash; }
};
LogTrail logged;
LogTrail expectedLog;

int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

const char* const kMessages[] = {kErrInvalidAction, kErrNoWait, kErrStepOutOfRange};

void LogModel(const char* line) {
    for (int k = 0; k < 3; ++k) {
        if (line == kMessages[k]) expectedLog.Add(k);
    }
}

// The kind of a message text. The program logs string literals, so each text is compared only
// the first time its address shows up.
int KindOf(const char* text) {
    static const char* seen[8];
    static int kinds[8];
    static int n = 0;
    for (int i = 0; i < n; ++i) {
        if (seen[i] == text) return kinds[i];
    }
    int kind = 3;
    for (int k = 0; k < 3; ++k) {
        if (std::strcmp(text, kMessages[k]) == 0) kind = k;
    }
    if (n < 8) {
        seen[n] = text;
        kinds[n++] = kind;
    }
    return kind;
}

void Speeds(int32_t* r) {
    r[reg::posX] = Wrap(U(r[reg::posX]) + U(r[reg::speedX]) * U(r[reg::facing]));
    r[reg::posY] = Wrap(U(r[reg::posY]) - U(r[reg::speedY]));
}

// One call of the interpreter as the file format and the error rules describe it. A call that
// reaches the step bound stalls the character: its later calls are waiting passes only.
void ModelAdvance(int32_t* r, bool* stalled) {
    for (uint32_t taken = 0;; ++taken) {
        if (r[reg::wait] > 0 || *stalled) {
            if (r[reg::wait] > 0) r[reg::wait] -= 1;
            Speeds(r);
            return;
        }
        if (taken == STEP_BOUND) {
            LogModel(kErrNoWait);
            *stalled = true;
            Speeds(r);
            return;
        }
        const int32_t script = r[reg::script];
        const int32_t step = r[reg::step];
        if (script < 0 || script >= OSC_SLOTS || step < 0 || step >= SCRIPT_STEPS) {
            LogModel(kErrStepOutOfRange);
            Speeds(r);
            return;
        }
        const int32_t code = CurrentActors().OSC[script].codes[step];
        const int32_t operand = CurrentActors().OSC[script].operands[step];
        const int32_t op = code / 100;
        const int32_t n = code % 100;
        if (op >= 1 && op <= 3 && n >= 0 && n < 64) {
            if (op == 1) r[n] = operand;
            if (op == 2) r[n] = Wrap(U(r[n]) + U(operand));
            if (op == 3) r[n] = Wrap(U(r[n]) - U(operand));
        } else {
            LogModel(kErrInvalidAction);
        }
        if (n == 4) r[reg::step] = Wrap(U(r[reg::entry]) - 1u);
        if (n == 5 || n == 7) r[reg::posX] = Wrap(U(r[reg::posX]) + U(operand) * U(r[reg::facing]));
        if (n == 6 || n == 8) r[reg::posY] = Wrap(U(r[reg::posY]) - U(operand));
        r[reg::step] = Wrap(U(r[reg::step]) + 1u);
    }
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

void FillScripts(FuzzedDataProvider& in) {
    std::memset(CurrentActors().OSC, 0, sizeof CurrentActors().OSC);
    const int slots = in.ConsumeIntegralInRange<int>(0, kMaxSlotsFilled);
    for (int k = 0; k < slots; ++k) {
        Script& s = CurrentActors().OSC[in.ConsumeIntegralInRange<int>(0, OSC_SLOTS - 1)];
        const int steps = in.ConsumeIntegralInRange<int>(0, SCRIPT_STEPS);
        for (int i = 0; i < steps; ++i) {
            s.codes[i] = Code(in);
            s.operands[i] = Number(in);
        }
    }
}

void PlaceFuzzed(FuzzedDataProvider& in) {
    std::memset(CurrentActors().OBJ, 0, sizeof CurrentActors().OBJ);
    PlaceCharacters();
    const int writes = in.ConsumeIntegralInRange<int>(0, 24);
    for (int k = 0; k < writes; ++k) {
        WinObject& o = CurrentActors().OBJ[in.ConsumeIntegralInRange<int>(0, TEMP_OC - 1)];
        o.r[in.ConsumeIntegralInRange<int>(0, 63)] = Number(in);
    }
}

// Some keys go down or get their release, as WinProc would record them.
void PressKeys(FuzzedDataProvider& in) {
    const int n = in.ConsumeIntegralInRange<int>(0, 4);
    for (int k = 0; k < n; ++k) {
        const uint8_t code = in.ConsumeIntegral<uint8_t>();
        if (in.ConsumeBool()) {
            CurrentKeys().key[code] = 1;
            CurrentKeys().rel[code] = 0;
        } else {
            CurrentKeys().rel[code] = 1;
        }
    }
}

}  // namespace

// The debug log, kept in memory (this target is built without the file log).
int lognull = -99999;

void Log(const char* text, const int* number, bool newline) {
    logged.Add(*number != lognull || newline ? 3 : KindOf(text));
}

// The interpreter never writes a number first.
void Log(const int*, const char*, bool) { logged.Add(3); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    logged = LogTrail();
    expectedLog = LogTrail();
    // The state the interpreter and the controls act on: characters, scripts and key tables.
    static Actors actors;
    static KeyTables keys;
    SetCurrentActors(&actors);
    SetCurrentKeys(&keys);
    keys = KeyTables{};
    FillScripts(in);
    PlaceFuzzed(in);
    ClearStalls();

    WinObject model[TEMP_OC];
    bool modelStalled[OBJ_SLOTS] = {};
    std::memcpy(model, CurrentActors().OBJ, sizeof model);
    const int ticks = in.ConsumeIntegralInRange<int>(1, kMaxTicks);
    for (int t = 0; t < ticks; ++t) {
        const uint8_t action = in.ConsumeIntegral<uint8_t>();
        if (action & 1) PressKeys(in);
        if (action & 2) {
            const int who = in.ConsumeIntegralInRange<int>(0, TEMP_OC - 1);
            const int32_t n = Number(in);
            ForceScript(&CurrentActors().OBJ[who], n);
            model[who].r[reg::script] = n;
            model[who].r[reg::step] = 0;
            model[who].r[reg::wait] = 0;
            modelStalled[who] = false;
        }
        if (action & 4) {
            // The controls are tested on their own; here they only steer the characters.
            ParseCommands();
            std::memcpy(model, CurrentActors().OBJ, sizeof model);
            for (int i = 0; i < TEMP_OC; ++i) modelStalled[i] = IsStalled(&CurrentActors().OBJ[i]);
        }
        for (int i = 0; i < TEMP_OC; ++i) {
            AdvanceScript(&CurrentActors().OBJ[i]);
            ModelAdvance(model[i].r, &modelStalled[i]);
            if (IsStalled(&CurrentActors().OBJ[i]) != modelStalled[i]) std::abort();
            if (std::memcmp(&CurrentActors().OBJ[i], &model[i], sizeof model[i]) != 0) std::abort();
            if (logged != expectedLog) std::abort();
            logged = LogTrail();
            expectedLog = LogTrail();
        }
    }
    return 0;
}
