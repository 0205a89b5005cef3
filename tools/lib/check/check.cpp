// stage-check's engine: reads a run folder with the program's own loaders, runs its scripts and
// collects the findings, on a state of its own.
#include "tools/lib/check/check.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "actors/actors.h"
#include "app/program_state.h"
#include "app/startup_image.h"
#include "tools/lib/check/parts.h"

namespace {

// The check runs the program's loader and interpreter on a program state of its own, made
// current while it runs: whatever the caller had current is not touched.
struct OwnProgram {
    std::unique_ptr<ProgramState> mine = std::make_unique<ProgramState>();
    ProgramScope scope{*mine};
};

// Findings in file order (the script files, the frames, the test image), then line and column.
void Sort(std::vector<Finding>& list) {
    std::vector<std::string> order;
    for (const ScriptFile& f : SCRIPT_FILES) order.push_back(f.path);
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) order.push_back(FramePath(slot));
    order.push_back(kTestImagePath);
    auto rank = [&](const std::string& file) {
        return std::find(order.begin(), order.end(), file) - order.begin();
    };
    std::stable_sort(list.begin(), list.end(), [&](const Finding& a, const Finding& b) {
        if (a.file != b.file) return rank(a.file) < rank(b.file);
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
}

}  // namespace

int CountFindings(const CheckResult& result, Severity severity) {
    return static_cast<int>(std::count_if(result.findings.begin(), result.findings.end(),
                                          [&](const Finding& f) { return f.severity == severity; }));
}

CheckResult CheckFolder(const std::string& dir) { return CheckFolder(dir, FileTexts()); }

CheckResult CheckFolder(const std::string& dir, const FileTexts& texts) {
    OwnProgram own;
    Findings out;
    FrameSlots frames;
    CheckFrames(dir, frames, out);
    CheckTestImage(dir, out);
    std::vector<ScriptSource> sources = ReadScripts(dir, texts, out);
    CheckLetterCase(dir, out);

    // The interpreter runs on OSC: it holds the folder's scripts while the check runs them.
    Script* OSC = CurrentScripts().OSC;
    for (const ScriptSource& s : sources) OSC[s.slot] = s.script;
    auto reach = std::make_unique<Reach>();
    Findings found;
    RunScripts(sources, frames, *reach, found);

    for (const ScriptSource& s : sources) {
        if (!s.opened) continue;
        std::vector<bool> described = CheckScriptLines(s, frames, *reach, out);
        CheckScriptSteps(s, described, frames, *reach, out);
        CheckStepNotes(s, *reach, out);
    }
    CheckShown(sources, *reach, out);
    CheckMotion(dir, sources, frames, out);
    // What only the run found comes after what the lines say, so a line keeps its own wording;
    // a frame drawn that no file fills is said once, by the line's own finding when it has one.
    for (Finding& f : found.list) {
        const bool frame = f.code == FindingCode::FrameOutOfRange || f.code == FindingCode::FrameMissing;
        const bool said = std::any_of(out.list.begin(), out.list.end(), [&](const Finding& g) {
            return g.file == f.file && g.line == f.line && g.severity == Severity::Error;
        });
        if (!(frame && said)) out.Add(std::move(f));
    }

    CheckResult result{std::move(out.list), static_cast<int>(sources.size()), FRAME_SLOTS, out.stride};
    result.framesLoaded.assign(std::begin(frames.loaded), std::end(frames.loaded));
    Sort(result.findings);
    return result;
}
