// Notes on steps that do what they say but rarely what their writer means: a speed written
// without the nudge beside it taking back the move the write makes, and a loop's jump that
// lands one step past the frame it means to repeat.
#include "actors/character.h"
#include "actors/interpreter.h"
#include "tools/lib/check/parts.h"

namespace {

bool Writes(int32_t code, int32_t n) { return ValidAction(code) && code % 100 == n; }

std::string Px(int64_t v, const char* plus, const char* minus) {
    return std::to_string(v < 0 ? -v : v) + " px " + (v < 0 ? minus : plus);
}

void SpeedJump(const ScriptSource& s, size_t i, Findings& out) {
    const int32_t code = s.script.codes[i], operand = s.script.operands[i];
    const bool x = Writes(code, reg::speedX);
    if (!x && !Writes(code, reg::speedY)) return;
    const int32_t nudge = x ? reg::nudgeX : reg::nudgeY;
    // The nudge line next to it (the one after first): its side effect happens valid or not.
    size_t at = s.lines.size();
    for (size_t k : {i + 1, i - 1}) {
        if (k < s.lines.size() && s.script.codes[k] >= 0 && s.script.codes[k] % 100 == nudge && at == s.lines.size()) at = k;
    }
    const int64_t back = at < s.lines.size() ? s.script.operands[at] : 0;
    const int64_t jump = int64_t{operand} + back;
    if (jump == 0) return;
    const char* name = x ? "speedX" : "speedY";
    const std::string verb = code / 100 == 1 ? std::string("setting ") + name + " to " + std::to_string(operand)
                             : code / 100 == 2 ? "adding " + std::to_string(operand) + " to " + name
                                               : "subtracting " + std::to_string(operand) + " from " + name;
    std::string m = verb + " also moves " + (x ? "posX by " + std::to_string(operand) + " × facing"
                                               : "posY up by " + std::to_string(operand)) + " at once, ";
    m += at < s.lines.size() ? "and the nudge at line " + std::to_string(at + 1) + " (" + StepText(s.lines[at]) +
                                   ") takes back " + std::to_string(-back)
                             : std::string("and no ") + (x ? "nudgeX" : "nudgeY") + " line next to it takes it back";
    m += ": the character jumps " + (x ? Px(jump, "forward", "backward") : Px(jump, "up", "down")) +
         " at this step (" + (at < s.lines.size() ? "make the nudge " : "add after it ") +
         std::to_string(nudge + 100) + "," + std::to_string(-int64_t{operand}) + ")";
    out.Add({s.path, static_cast<int>(i) + 1, 1, Severity::Note, FindingCode::SpeedJump, m, Shown(s.lines[i])});
}

// 115,N goes on at step N + 1. A loop that jumps back to the line right after a frame line most
// likely means that frame line: it is shown in the first pass only.
void JumpPastFrame(const ScriptSource& s, size_t i, Findings& out) {
    const int32_t code = s.script.codes[i], operand = s.script.operands[i];
    if (!ValidAction(code) || code != 100 + reg::step || operand < 0) return;
    const int64_t target = int64_t{operand} + 1;
    if (target > static_cast<int64_t>(i) || operand >= static_cast<int32_t>(s.lines.size())) return;
    if (!Writes(s.script.codes[operand], reg::frame)) return;
    std::string m = "steps count from 0 and lines from 1: 115," + std::to_string(operand) + " sets step to " + std::to_string(operand) + " and the next step is " + StepAndLine(target) +
                    ", so the loop leaves out line " + std::to_string(operand + 1) + " (" + StepText(s.lines[operand]) +
                    ") after the first pass; 115," + std::to_string(operand - 1) + " goes on at line " +
                    std::to_string(operand + 1);
    Finding f{s.path, static_cast<int>(i) + 1, 1, Severity::Note, FindingCode::JumpOffByOne, m, Shown(s.lines[i])};
    f.lines = {static_cast<int>(i) + 1, operand + 1};
    out.Add(f);
}

}  // namespace

void CheckStepNotes(const ScriptSource& s, const Reach& reach, Findings& out) {
    for (size_t i = 0; i < s.lines.size(); ++i) {
        if (!reach.Ran(s.slot, static_cast<int>(i))) continue;
        SpeedJump(s, i, out);
        JumpPastFrame(s, i, out);
    }
}
