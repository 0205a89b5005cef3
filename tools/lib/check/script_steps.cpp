// What each well-written step does that the writer may not mean: invalid operations, frames no
// file fills, jumps and script switches out of range or to empty slots, switches without entry.
#include <algorithm>

#include "actors/character.h"
#include "actors/interpreter.h"
#include "tools/lib/check/parts.h"

namespace {

// Goes through one script line by line and reports steps whose outcome the writer may not expect.
// Each code splits into an operation (its hundreds) and a register (its last two digits). An
// invalid step gets at most one finding and goes no further; a valid one is tested against the
// register it writes. The reach results set how severe most findings are and supply the entry
// values seen at a script switch. One flag carries over from line to line: whether entry has been
// written yet.
std::string Slots() {
    std::string s;
    for (const ScriptFile& f : SCRIPT_FILES) s += (s.empty() ? "" : ", ") + std::to_string(f.slot);
    return s;
}

// "steps 0, 4 (lines 1, 5)".
std::string List(const std::vector<int32_t>& values) {
    std::string steps, lines;
    // At most six values are spelled out. Seven or more end in an ellipsis, so a long list stays
    // readable in a message.
    for (size_t i = 0; i < values.size() && i < 6; ++i) {
        steps += (i ? ", " : "") + std::to_string(values[i]);
        // Widened before adding 1, so a value of 2147483647 does not overflow.
        lines += (i ? ", " : "") + std::to_string(int64_t{values[i]} + 1);
    }
    if (values.size() > 6) {
        steps += ", …";
        lines += ", …";
    }
    return (values.size() > 1 ? "steps " : "step ") + steps + (values.size() > 1 ? " (lines " : " (line ") + lines + ")";
}

}  // namespace

void CheckScriptSteps(const ScriptSource& s, const std::vector<bool>& described, const FrameSlots& frames,
                      const Reach& reach, Findings& out) {
    // Follows the order of the lines, not the order of a run: a write to entry further down does
    // not count for a switch above it.
    bool entryWritten = false;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const int step = static_cast<int>(i);
        const int32_t code = s.script.codes[i];
        const int32_t operand = s.script.operands[i];
        // For example 115 gives operation 1 and register 15, and 203 gives operation 2 and
        // register 3.
        const int32_t operation = code / 100;
        const int32_t n = code % 100;
        const bool ran = reach.Ran(s.slot, step);
        const std::string text = Shown(s.lines[i]);
        // Every finding of this step goes through here, so that each one on a step no run reaches
        // says so. The calls for faults the program logs pass ran as logged, which leaves
        // unreached steps unmarked.
        auto report = [&](Severity sev, FindingCode id, const std::string& m, bool logged = false) {
            Finding f{s.path, step + 1, 1, sev, id, m + (ran ? "" : " (no run reaches this step)"), text};
            f.logged = logged;
            out.Add(f);
        };
        const Severity atRun = ran ? Severity::Error : Severity::Warning;
        if (!described[i] && !ValidAction(code)) {
            // The sign is tested first, because a negative code has no meaningful operation. An
            // operation of 1 to 3 that is still invalid must have a bad register: 170 is operation
            // 1 on register 70, past 63. 415 has operation 4 and falls to the last case.
            const FindingCode id = code < 0 ? FindingCode::NegativeCode
                             : (operation >= 1 && operation <= 3) ? FindingCode::NoSuchRegister
                                                                  : FindingCode::InvalidOperation;
            report(atRun, id, "this step " + DescribeStep(code, operand, frames), ran);
        }
        // Also stops invalid steps that were already described: they write nothing, so the operand
        // checks below would not apply.
        if (!ValidAction(code)) continue;
        // 64 bits wide, so that value + 1 below cannot overflow for the largest operand.
        const int64_t value = operand;
        // Only a set is checked, since the result of an add or subtract depends on what the
        // register holds at that moment. The range tests must stay ahead of frames.loaded[value],
        // which they keep within 1 to FRAME_SLOTS.
        if (operation == 1 && n == reg::frame && !described[i] &&
            (value < 1 || value > FRAME_SLOTS || !frames.loaded[value])) {
            report(atRun, value < 1 || value > FRAME_SLOTS ? FindingCode::FrameOutOfRange : FindingCode::FrameMissing,
                   "this step " + DescribeStep(code, operand, frames));
        }
        // The program goes on at the step after the one written, so the limits shift by one: -1 is
        // fine and leads to step 0, 126 leads to step 127, and 127 leads to step 128, which is out
        // of range.
        if (operation == 1 && n == reg::step && (value + 1 < 0 || value + 1 >= SCRIPT_STEPS)) {
            report(atRun, FindingCode::StepOutOfRange,
                   "jumps to " + StepAndLine(value + 1) + ", outside the script's steps 0–127 (lines 1–128): the program logs \"" + OutOfRangeText() + "\" once a tick",
                   ran);
        }
        // No shift by one here, as a switch starts at the step entry holds: 0 to 127 are good.
        // Stays a warning even when the step runs, because the value matters only once a script
        // switch uses it.
        if (operation == 1 && n == reg::entry && (value < 0 || value >= SCRIPT_STEPS)) {
            report(Severity::Warning, FindingCode::EntryOutOfRange,
                   "sets entry to " + std::to_string(value) +
                       ": a script switch after it would start at " + StepAndLine(value) +
                       ", outside the steps 0–127 (lines 1–128)");
        }
        if (operation == 1 && n == reg::script) {
            if (value < 0 || value >= OSC_SLOTS) {
                report(atRun, FindingCode::SlotOutOfRange,
                       "switches to script slot " + std::to_string(value) +
                           ", outside the slots 0–63: the program logs \"" + OutOfRangeText() + "\" once a tick",
                       ran);
            } else if (!SlotHasScript(value)) {
                // The controls start the idle script again on every tick without a walk key, and
                // the walk script on every tick with one, unless the turn script runs: a switch
                // from either is made again each tick; from the turn script, once.
                const bool everyTick = s.slot == 0 || s.slot == 2;
                const std::string lines = "128 lines \"" + InvalidText() + "\" and one \"" + OutOfRangeText() + "\"";
                report(atRun, FindingCode::EmptySlot,
                       "switches to script slot " + std::to_string(value) + ", which holds no script (the files fill " +
                           Slots() + "): " +
                           (everyTick ? std::string("the controls start the ") + (s.slot == 0 ? "idle" : "walk") +
                                            " script again every tick, so each character that runs it logs " + lines +
                                            " a tick"
                                      : "each character that runs it logs " + lines +
                                            " once, then the controls start the idle or walk script") +
                           " (placed in that slot, not here)");
            }
        }
        // Any valid operation on the script register counts, so adding to it or subtracting from
        // it is checked like setting it.
        if (n == reg::script && !entryWritten) {
            // A copy, so sorting and removing repeats leave the reach results as they were.
            std::vector<int32_t> seen = reach.entries[s.slot][step];
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            // Silent when no run got here or when entry was always 0, which starts the new script
            // at its first line. Seen values 4, 0, 4 become 0, 4 and are reported.
            if (seen.size() > 1 || (seen.size() == 1 && seen[0] != 0)) {
                report(Severity::Warning, FindingCode::ScriptWithoutEntry,
                       "switches script without setting entry first in this script: the new script starts at "
                       "the step entry holds, which another script set (seen: " +
                           List(seen) + "); write 103,N before it (entry N starts the script at line N + 1)");
            }
        }
        // Reached only by valid steps, so an invalid write to entry does not silence the warning
        // on a later switch.
        if (n == reg::entry) entryWritten = true;
    }
}
