// The checker's wording: registers by name, what a step does, lines as shown, unique findings.
#include <cstdio>

#include "actors/character.h"
#include "actors/interpreter.h"
#include "diag/messages.h"
#include "tools/lib/check/parts.h"

// Holds the wording the checks share and the list their findings go into. A finding is dropped
// when one with the same file, line and code is already listed; the message is not compared, so
// the first one added wins and the order of the checks matters. Script lines are cleaned before
// they are quoted, and a step's description is pieced together from the register name, the
// operand, notes on frames and the side effect of the register number.
void Findings::Add(Finding f) {
    for (const Finding& g : list) {
        if (g.file == f.file && g.line == f.line && g.code == f.code) return;
    }
    list.push_back(std::move(f));
}

std::string Shown(const std::string& line) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // Control characters other than tab become question marks. Bytes of 128 and up stay, so UTF-8
    // text survives; the unsigned cast keeps them from counting as negative and thus below 32.
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\t') || u == 127) c = '?';
    }
    return s;
}

std::string StepText(const std::string& line) {
    const std::string s = Shown(line);
    const size_t comma = s.find(',');
    // The search starts two past the comma, so one blank right after it is kept: "102, 14 walk"
    // gives "102, 14". Without a comma the text ends at the first blank, and without a blank the
    // whole line is returned.
    const size_t blank = s.find_first_of(" \t", comma == std::string::npos ? 0 : comma + 2);
    return s.substr(0, blank);
}

std::string RegisterName(int32_t n) {
    // A register in range may still have no name; it then appears as a number, such as r40.
    if (n >= 0 && n < REGISTER_COUNT && REGISTER_NAMES[n] != nullptr) return REGISTER_NAMES[n];
    return "r" + std::to_string(n);
}

namespace {
std::string WithoutLineEnd(const char* text) {
    std::string t = text;
    if (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
}
}  // namespace

std::string InvalidText() { return WithoutLineEnd(kErrInvalidAction); }
std::string OutOfRangeText() { return WithoutLineEnd(kErrStepOutOfRange); }
std::string NoWaitText() { return WithoutLineEnd(kErrNoWait); }

bool SlotHasScript(int64_t slot) {
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (f.slot == slot) return true;
    }
    return false;
}

namespace {

std::string Num(int32_t v) { return std::to_string(v); }

// The side effect the register number alone chooses (valid operation or not).
std::string SideEffect(int32_t n, int32_t operand) {
    if (n == reg::speedX || n == reg::nudgeX) return "moves posX by " + Num(operand) + " × facing at once";
    if (n == reg::speedY || n == reg::nudgeY) return "moves posY up by " + Num(operand) + " at once";
    return "";
}

std::string FrameNote(int32_t slot, const FrameSlots& frames) {
    // Must come before the lookup below, which uses slot as an index.
    if (slot < 1 || slot > FRAME_SLOTS) {
        return ", a slot that no frame file fills (frames are 1–" + Num(FRAME_SLOTS) +
               "): drawn as a white rectangle";
    }
    if (!frames.loaded[slot]) return ", whose frame file did not load: drawn as a white rectangle";
    return "";
}

}  // namespace

std::string DescribeStep(int32_t code, int32_t operand, const FrameSlots& frames) {
    const int32_t operation = code / 100;
    const int32_t n = code % 100;
    // Worked out before the validity test because both branches append it: an invalid operation
    // can still move the character.
    std::string side = SideEffect(n, operand);
    if (!ValidAction(code)) {
        std::string why;
        if (code < 0) {
            why = "is invalid: its code is negative";
        } else if (operation >= 1 && operation <= 3) {
            why = "is invalid: register " + Num(n) + " does not exist (registers are 0–63)";
        } else {
            why = "is invalid: operation " + Num(operation) + " (code / 100) is not 1 set, 2 add or 3 subtract";
        }
        std::string s = why + "; it writes nothing and logs \"" + InvalidText() + "\" each time it runs";
        // The jump hangs on the register number alone. As the invalid step did not write the
        // register, the script stays the same.
        if (n == reg::script) s += "; it still jumps to step entry of the script it is in";
        if (!side.empty()) s += "; it still " + side;
        return s;
    }
    std::string r = RegisterName(n);
    std::string s;
    if (operation == 1) s = "sets " + r + " to " + Num(operand);
    if (operation == 2) s = "adds " + Num(operand) + " to " + r;
    if (operation == 3) s = "subtracts " + Num(operand) + " from " + r;
    if (operation == 1 && n == reg::frame) s += FrameNote(operand, frames);
    // Said only for a set, where the operand is the whole wait; after an add or subtract the wait
    // depends on the earlier value.
    if (operation == 1 && n == reg::wait && operand <= 0) s += ": no pause, the next step runs at once";
    if (n == reg::script) s += ", going on at step entry of that script";
    if (operation == 1 && n == reg::step) s += ": the next step is " + StepAndLine(int64_t{operand} + 1);
    if (!side.empty()) s += ", and " + side;
    return s;
}

std::string StepAndLine(int64_t step) {
    return "step " + std::to_string(step) + " (line " + std::to_string(step + 1) + ")";
}

// The pointer leads into the caller's vector, so it holds only while that vector is unchanged. A
// slot whose file did not open gives nullptr, which callers have to expect.
const ScriptSource* OpenedFile(const std::vector<ScriptSource>& sources, int32_t slot) {
    for (const ScriptSource& s : sources) {
        if (s.slot == slot && s.opened) return &s;
    }
    return nullptr;
}

