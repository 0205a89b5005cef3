// The script interpreter: runs a character's script steps until one leaves a positive wait,
// then counts the wait down and moves the character by its speeds.
#include "actors/interpreter.h"

#include "actors/tick_hooks.h"
#include "diag/log.h"
#include "diag/messages.h"

namespace {

// Register arithmetic wraps modulo 2^32, as the machine does, without undefined behaviour.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
int32_t Add(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Mul(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// The end of every call: the wait counts down (when there is one) and the speeds move the
// character. The early ends of a call below have wait <= 0 and leave it as it is.
void MoveBySpeeds(int32_t* r) {
    if (r[reg::wait] > 0) r[reg::wait] = r[reg::wait] - 1;
    r[reg::posX] = Add(r[reg::posX], Mul(r[reg::speedX], r[reg::facing]));
    r[reg::posY] = Sub(r[reg::posY], r[reg::speedY]);
}

// Operations 1 set, 2 add, 3 subtract, on registers 0 to 63; anything else writes nothing and
// is reported to the caller, which logs it.
bool ApplyOperation(int32_t* r, int32_t code, int32_t operand) {
    if (!ValidAction(code)) return false;
    const int32_t operation = code / 100;
    const int32_t n = code % 100;
    if (operation == 1) r[n] = operand;
    if (operation == 2) r[n] = Add(r[n], operand);
    if (operation == 3) r[n] = Sub(r[n], operand);
    return true;
}

// Chosen by the register number alone, valid operation or not, with the step's operand.
void ApplySideEffect(int32_t* r, int32_t n, int32_t operand) {
    if (n == reg::script) {
        r[reg::step] = Sub(r[reg::entry], 1);
    } else if (n == reg::speedX || n == reg::nudgeX) {
        r[reg::posX] = Add(r[reg::posX], Mul(operand, r[reg::facing]));
    } else if (n == reg::speedY || n == reg::nudgeY) {
        r[reg::posY] = Sub(r[reg::posY], operand);
    }
}

bool StepInRange(const int32_t* r) {
    return r[reg::script] >= 0 && r[reg::script] < OSC_SLOTS && r[reg::step] >= 0 &&
           r[reg::step] < SCRIPT_STEPS;
}

void RunStep(int32_t* r) {
    StepPlace& stepPlace = CurrentActors().stepPlace;
    stepPlace.script = r[reg::script];
    stepPlace.step = r[reg::step];
    const bool valid = TakeStep(r);
    if (!valid) Log(kErrInvalidAction, &lognull, false);
    const TickHooks* hooks = CurrentTickHooks();
    if (hooks != nullptr && hooks->afterStep != nullptr) {
        hooks->afterStep({stepPlace.obj, stepPlace.script, stepPlace.step, valid}, hooks->user);
    }
}

}  // namespace

bool ValidAction(int32_t code) {
    const int32_t operation = code / 100;
    const int32_t n = code % 100;
    return operation >= 1 && operation <= 3 && n >= 0 && n < REGISTER_COUNT;
}

bool StepInRange(const WinObject* obj) { return StepInRange(obj->r); }

bool TakeStep(int32_t* r) {
    const Script& s = CurrentScripts().OSC[r[reg::script]];
    const int32_t code = s.codes[r[reg::step]];
    const int32_t operand = s.operands[r[reg::step]];
    const bool valid = ApplyOperation(r, code, operand);
    ApplySideEffect(r, code % 100, operand);
    r[reg::step] = Add(r[reg::step], 1);
    return valid;
}

void AdvanceScript(WinObject* obj) {
    int32_t* r = obj->r;
    StepPlace& stepPlace = CurrentActors().stepPlace;
    stepPlace = {obj, r[reg::script], r[reg::step]};
    const bool stalled = IsStalled(obj);
    for (uint32_t taken = 0; !stalled && r[reg::wait] <= 0; ++taken) {
        if (taken == STEP_BOUND) {
            Log(kErrNoWait, &lognull, false);
            Stall(obj);
            break;
        }
        if (!StepInRange(r)) {
            Log(kErrStepOutOfRange, &lognull, false);
            break;
        }
        RunStep(r);
    }
    MoveBySpeeds(r);
    stepPlace.obj = nullptr;
}
