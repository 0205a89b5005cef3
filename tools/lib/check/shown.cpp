// What the runs show about the scripts as a whole: a frame written and replaced before any wait
// on every run through it (set twice in one tick, or with a wait of 0 or less between), lines no run reaches, and frame slots that no run ever draws.
#include <set>

#include "actors/character.h"
#include "actors/interpreter.h"
#include "tools/lib/check/parts.h"

namespace {

// "line 6 (102,15)" in the same file, "Scripts/scr_walk.txt line 3 (102,14)" in another.
std::string LineNamed(const std::vector<ScriptSource>& sources, const ScriptSource& here, StepAt at) {
    const ScriptSource* s = OpenedFile(sources, at.slot);
    if (s == nullptr || at.step >= static_cast<int32_t>(s->lines.size())) return StepAndLine(at.step);
    return (s == &here ? std::string() : s->path + " ") + "line " + std::to_string(at.step + 1) + " (" +
           StepText(s->lines[at.step]) + ")";
}

// "3–5, 9": ascending numbers, runs of them as ranges.
std::string Ranges(const std::vector<int>& lines) {
    std::string part;
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
        part += (part.empty() ? "" : ", ") + std::to_string(lines[i]) +
                (j > i ? "–" + std::to_string(lines[j]) : "");
        i = j + 1;
    }
    return part;
}

// "lines 3–5, 9" or "line 4".
std::string LineList(const std::vector<int>& lines) {
    return (lines.size() > 1 ? "lines " : "line ") + Ranges(lines);
}

void NeverShown(const std::vector<ScriptSource>& sources, const ScriptSource& s, const Reach& reach, Findings& out) {
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const int32_t code = s.script.codes[i], operand = s.script.operands[i];
        if (!ValidAction(code) || code % 100 != reg::frame || !reach.ran[s.slot][i]) continue;
        const FrameFate& fate = reach.frames[s.slot][i];
        if (fate.shown || !fate.replacedBy.Valid()) continue;
        const std::string what = code / 100 == 1 ? "frame " + std::to_string(operand) : std::string("the frame written here");
        std::string m = what + (code / 100 == 1 ? ", set here," : "") + " is never drawn: " +
                        LineNamed(sources, s, fate.replacedBy) + " writes frame again before any tick is waited";
        // With no wait at all between them, the frame is set twice in one tick: only the last shows.
        const bool twice = !fate.zeroWait.Valid();
        if (twice) {
            m = "frame is set twice in one tick, here and at " + LineNamed(sources, s, fate.replacedBy) +
                ", with no wait between: only the last write shows, and " + what + " is never drawn";
        } else {
            const Script& z = OpenedFile(sources, fate.zeroWait.slot)->script;
            const int32_t zc = z.codes[fate.zeroWait.step], zo = z.operands[fate.zeroWait.step];
            m += ", and the wait " + (zc / 100 == 1 ? "of " + std::to_string(zo) + " " : std::string()) + "at " +
                 LineNamed(sources, s, fate.zeroWait) + " does not pause (only a wait of 1 or more does)";
        }
        m += "; put a wait (101,N with N of 1 or more) between them";
        Finding f{s.path, static_cast<int>(i) + 1, 1, Severity::Warning, twice ? FindingCode::FrameSetTwice : FindingCode::FrameNeverShown, m,
                  Shown(s.lines[i])};
        f.lines = {static_cast<int>(i) + 1};
        if (OpenedFile(sources, fate.replacedBy.slot) == &s) f.lines.push_back(fate.replacedBy.step + 1);
        out.Add(f);
    }
}

// Lines no run reaches, one finding per run of them; a run whose every line already has a
// finding saying so (a blank line past the last jump) gets no second one.
void Unreached(const ScriptSource& s, const Reach& reach, Findings& out) {
    auto saysUnreached = [&](int line) {
        for (const Finding& f : out.list) {
            if (f.file == s.path && f.line == line && f.message.find("no run reaches") != std::string::npos) return true;
        }
        return false;
    };
    const int count = static_cast<int>(s.lines.size());
    for (int i = 0; i < count;) {
        if (reach.ran[s.slot][i]) {
            ++i;
            continue;
        }
        std::vector<int> lines;
        bool said = true;
        for (; i < count && !reach.ran[s.slot][i]; ++i) {
            lines.push_back(i + 1);
            said = said && saysUnreached(i + 1);
        }
        if (said) continue;
        const int first = lines.front();
        std::string m = "no run reaches " + LineList(lines) + ": the program never takes " +
                        (lines.size() > 1 ? "these steps" : "this step");
        if (first >= 2) {
            const int32_t before = s.script.codes[first - 2];
            const int32_t n = before % 100;
            if (ValidAction(before) && (n == reg::step || n == reg::script)) {
                m += " (line " + std::to_string(first - 1) + " before " + (lines.size() > 1 ? "them" : "it") +
                     (n == reg::step ? " jumps" : " switches script") + " and no jump or switch leads here)";
            }
        }
        Finding f{s.path, first, 1, Severity::Warning, FindingCode::Unreached, m, Shown(s.lines[first - 1])};
        f.lines = lines;
        out.Add(f);
    }
}

// Frame slots no run draws, in one note on the first of their files. Left out when a script file
// did not open: the default script standing in shows only frames 1 and 2, said already.
void Unused(const std::vector<ScriptSource>& sources, const Reach& reach, Findings& out) {
    for (const ScriptSource& s : sources) {
        if (!s.opened) return;
    }
    std::vector<int> unused;
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        if (!reach.drawn[slot]) unused.push_back(slot);
    }
    if (unused.empty()) return;
    std::string files;
    for (size_t i = 0; i < unused.size();) {
        size_t j = i;
        while (j + 1 < unused.size() && unused[j + 1] == unused[j] + 1) ++j;
        files += (i ? ", " : "") + std::string(FramePath(unused[i])) +
                 (j > i ? " to " + std::string(FramePath(unused[j])) : "");
        i = j + 1;
    }
    std::string m = std::string("no script ever shows frame ") + (unused.size() > 1 ? "slots " : "slot ") +
                    Ranges(unused) + " (" + files + "): loaded at start-up and never drawn";
    out.Add({FramePath(unused.front()), 0, 0, Severity::Note, FindingCode::FrameUnused, m, ""});
}

}  // namespace

void CheckShown(const std::vector<ScriptSource>& sources, const Reach& reach, Findings& out) {
    if (!reach.complete) return;
    for (const ScriptSource& s : sources) {
        if (!s.opened) continue;
        NeverShown(sources, s, reach, out);
        Unreached(s, reach, out);
    }
    Unused(sources, reach, out);
}
