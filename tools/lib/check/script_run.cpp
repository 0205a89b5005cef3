// Runs the scripts as the interpreter does, one step at a time and without the log, from every
// state in which the controls and the script switches can start them, until the states repeat:
// loops that never reach a positive wait, jumps out of range, runs past the end of a file,
// switches to empty slots, frames drawn that no file fills, and speeds carried over.
#include <array>
#include <deque>
#include <set>

#include "actors/interpreter.h"
#include "tools/lib/check/parts.h"

namespace {

// Limits that keep the run short on any input: states between ticks, steps in one call (more
// than the 64 x 128 steps there are to be at), and steps in all.
const size_t kMaxStates = 2048;
const int kMaxCallSteps = 10000;
const long kMaxTotalSteps = 500000;
// A loop found by the step limit (its registers never repeat) is named by its last steps.
const size_t kLoopTail = 256;
const size_t kMaxEntriesKept = 16;

// The state that decides what a character does next: script, step, entry and wait.
typedef std::array<int32_t, 4> Key;

struct StepRef {
    int32_t slot = -1;
    int32_t step = -1;
    bool Valid() const { return slot >= 0; }
};

// A character between two ticks, ready to run steps (wait 0), with what led it there.
struct Start {
    WinObject obj;
    StepRef last;          // the last step taken before
    StepRef frameWriter;   // the last step that wrote frame
    StepRef enteredBy;     // the step that switched to the script it is in
};

struct Runner {
    const std::vector<ScriptSource>& sources;
    const FrameSlots& frames;
    Reach& reach;
    Findings& out;
    std::set<std::array<int32_t, 3>> seen;
    // States (script, step, entry, wait) from which a call was already found to end stuck (in a
    // loop or out of the table): a later call that reaches one ends there, already reported.
    std::set<Key> doomed;
    std::set<std::pair<int32_t, int32_t>> emptySaid;   // switches to empty slots already reported
    std::deque<Start> queue;
    long total = 0;

    const ScriptSource* FileOf(int32_t slot) const {
        for (const ScriptSource& s : sources) {
            if (s.slot == slot && s.opened) return &s;
        }
        return nullptr;
    }

    // The file and line of a step that a file holds (not a zero step past its end).
    const ScriptSource* LineOf(StepRef r) const {
        if (!r.Valid()) return nullptr;
        const ScriptSource* s = FileOf(r.slot);
        if (s == nullptr || r.step >= static_cast<int32_t>(s->lines.size())) return nullptr;
        return s;
    }

    void Report(StepRef at, Severity sev, FindingCode code, const std::string& message, bool logged,
                std::vector<int> lines = {}) {
        const ScriptSource* s = LineOf(at);
        if (s == nullptr) return;
        Finding f{s->path, at.step + 1, 1, sev, code, message, Shown(s->lines[at.step])};
        f.logged = logged;
        f.lines = std::move(lines);
        out.Add(f);
    }

    void Enqueue(const Start& st) {
        const int32_t* r = st.obj.r;
        if (!seen.insert({r[reg::script], r[reg::step], r[reg::entry]}).second) return;
        if (seen.size() > kMaxStates) {
            reach.complete = false;
            return;
        }
        queue.push_back(st);
    }

    std::string Places(const std::vector<StepRef>& steps) const;
    void ReportLoop(const std::vector<StepRef>& loop, bool repeated, int32_t entry);
    void ReportPastEnd(const ScriptSource& s, StepRef from, int32_t step);
    void ReportDrawn(const Start& st);
    void EnqueueForced(const Start& st);
    void RunCall(const Start& st);
    void Explore(const WinObject& placed);
};

// "Scripts/scr_walk.txt lines 3–5, 9" for the steps that files hold, in file order.
std::string Runner::Places(const std::vector<StepRef>& steps) const {
    std::string text;
    for (const ScriptSource& s : sources) {
        std::set<int> lines;
        for (StepRef r : steps) {
            if (LineOf(r) == &s) lines.insert(r.step + 1);
        }
        if (lines.empty()) continue;
        std::string part;
        for (auto it = lines.begin(); it != lines.end();) {
            int first = *it, last = *it;
            for (++it; it != lines.end() && *it == last + 1; ++it) last = *it;
            part += (part.empty() ? "" : ", ") + std::to_string(first) +
                    (last > first ? "–" + std::to_string(last) : "");
        }
        text += (text.empty() ? "" : "; ") + s.path + (lines.size() > 1 ? " lines " : " line ") + part;
    }
    return text;
}

void Runner::ReportLoop(const std::vector<StepRef>& loop, bool repeated, int32_t entry) {
    bool anyInvalid = false, switches = false;
    for (StepRef r : loop) {
        if (!ValidAction(CurrentScripts().OSC[r.slot].codes[r.step])) anyInvalid = true;
        if (CurrentScripts().OSC[r.slot].codes[r.step] % 100 == reg::script) switches = true;
    }
    std::set<std::pair<int32_t, int32_t>> distinct;
    for (StepRef r : loop) distinct.insert({r.slot, r.step});
    std::string m = "a loop without a positive wait: " + Places(loop) + (distinct.size() > 1 ? " run" : " runs") +
                    (repeated ? " round and round" : " on and on (the values they count with never repeat)") +
                    " and the tick never ends by itself; the program ends the call at its step bound and logs \"" +
                    NoWaitText() + "\"";
    if (anyInvalid) m += ", and logs every invalid step of the loop each time round";
    if (switches) m += " (with entry " + std::to_string(entry) + ", as the scripts before left it)";
    // One finding per file the loop passes through, at the jump that closes it there (the last
    // step in the file that writes step or script), else at its last line there.
    for (const ScriptSource& src : sources) {
        std::set<int> lines;
        StepRef at, jump;
        for (StepRef r : loop) {
            if (LineOf(r) != &src) continue;
            lines.insert(r.step + 1);
            const int32_t n = CurrentScripts().OSC[r.slot].codes[r.step] % 100;
            if (!at.Valid() || r.step > at.step) at = r;
            if ((n == reg::step || n == reg::script) && (!jump.Valid() || r.step > jump.step)) jump = r;
        }
        if (!at.Valid()) continue;
        Report(jump.Valid() ? jump : at, Severity::Error, FindingCode::LoopWithoutWait, m, true,
               std::vector<int>(lines.begin(), lines.end()));
    }
}

// from: the step taken before step, the first past the end that runs.
void Runner::ReportPastEnd(const ScriptSource& s, StepRef from, int32_t step) {
    const int count = static_cast<int>(s.lines.size());
    std::string how;
    if (count > 0 && !(from.slot == s.slot && from.step == count - 1 && step == count)) {
        const ScriptSource* jump = LineOf(from);
        how = " (" + (jump != nullptr ? jump->path + " line " + std::to_string(from.step + 1) : std::string("a jump")) +
              " goes on at " + StepAndLine(step) + ", past the last line, line " + std::to_string(count) + ")";
    }
    std::vector<int> lines;
    for (int i = count + 1; i <= SCRIPT_STEPS; ++i) lines.push_back(i);
    std::string m = (count == 0 ? std::string("the file is empty, so all ") + std::to_string(SCRIPT_STEPS) +
                                      " steps are zero steps"
                                : std::string("steps past the script's last line run: they are the zero "
                                              "steps that fill the rest of its ") +
                                      std::to_string(SCRIPT_STEPS) + " steps") +
                    how + ": each logs \"" + InvalidText() + "\", then the program logs \"" + OutOfRangeText() +
                    "\" once a tick; end a script with a jump (115,N) or a switch (103,N then 104,N)";
    Finding f{s.path, count, count == 0 ? 0 : 1, Severity::Error, FindingCode::RunsPastEnd, m,
              count == 0 ? "" : Shown(s.lines[count - 1])};
    f.logged = true;
    f.lines = lines;
    out.Add(f);
}

// The frame drawn while the character waits.
void Runner::ReportDrawn(const Start& st) {
    const int32_t frame = st.obj.r[reg::frame];
    if (frame >= 1 && frame <= FRAME_SLOTS && frames.loaded[frame]) return;
    const bool outside = frame < 1 || frame > FRAME_SLOTS;
    Report(st.frameWriter, Severity::Error, outside ? FindingCode::FrameOutOfRange : FindingCode::FrameMissing,
           "after this step the character shows frame " + std::to_string(frame) +
               (outside ? ", a slot that no frame file fills" : ", whose frame file did not load") +
               ": drawn as a white rectangle",
           false);
}

// The controls can switch the character to any of the files' scripts at any tick, also when
// its script is stuck out of range or in a loop.
void Runner::EnqueueForced(const Start& st) {
    for (const ScriptFile& f : SCRIPT_FILES) {
        Start forced = st;
        ForceScript(&forced.obj, f.slot);
        forced.enteredBy = {};
        Enqueue(forced);
    }
}

void Runner::RunCall(const Start& st) {
    WinObject o = st.obj;
    int32_t* r = o.r;
    StepRef last = st.last, frameWriter = st.frameWriter, enteredBy = st.enteredBy;
    // The steps of this call with the state each was taken in. A repeated state is found by
    // Brent's method: the state saved at each power of two is compared with every later one, so
    // a loop of length n is seen within a few times n steps, with no table of states.
    std::vector<StepRef> trail;
    std::vector<Key> keys;
    Key saved = {};
    size_t power = 1, length = 0;
    // The frame written in this call and not yet drawn, and a wait of 0 or less written after
    // it. A call that ends stuck draws its frame too (the character stands or stalls), so every
    // end but the run limit draws it.
    StepRef pending, zeroWait;
    auto drawn = [&]() {
        if (pending.Valid()) reach.frames[pending.slot][pending.step].shown = true;
        const int32_t frame = r[reg::frame];
        if (frame >= 1 && frame <= FRAME_SLOTS) reach.drawn[frame] = true;
    };
    for (int taken = 0;; ++taken) {
        if (r[reg::wait] > 0) {
            drawn();
            Start next{o, last, frameWriter, enteredBy};
            next.obj.r[reg::wait] = 0;
            ReportDrawn(next);
            Enqueue(next);
            return;
        }
        if (!StepInRange(&o)) {
            bool stepOut = r[reg::script] >= 0 && r[reg::script] < OSC_SLOTS;
            Report(last, Severity::Error, stepOut ? FindingCode::StepOutOfRange : FindingCode::SlotOutOfRange,
                   "after this step the character stands at script " + std::to_string(r[reg::script]) + ", " +
                       StepAndLine(r[reg::step]) + ", outside the " + (stepOut ? "steps 0–127" : "slots 0–63") +
                       ": the program logs \"" + OutOfRangeText() + "\" once a tick",
                   true);
            drawn();
            EnqueueForced({o, last, frameWriter, enteredBy});
            return;
        }
        const Key key = {r[reg::script], r[reg::step], r[reg::entry], r[reg::wait]};
        if (doomed.count(key) > 0) {
            drawn();
            EnqueueForced({o, last, frameWriter, enteredBy});
            return;
        }
        if (taken == 0) {
            saved = key;
        } else if (key == saved) {
            // The last `length` steps brought the state back: they are the loop.
            std::vector<StepRef> loop(trail.end() - static_cast<long>(length), trail.end());
            ReportLoop(loop, true, r[reg::entry]);
            doomed.insert(keys.end() - static_cast<long>(length), keys.end());
            drawn();
            EnqueueForced({o, last, frameWriter, enteredBy});
            return;
        }
        if (taken >= kMaxCallSteps) {
            size_t from = trail.size() > kLoopTail ? trail.size() - kLoopTail : 0;
            ReportLoop(std::vector<StepRef>(trail.begin() + static_cast<long>(from), trail.end()), false, r[reg::entry]);
            drawn();
            EnqueueForced({o, last, frameWriter, enteredBy});
            return;
        }
        if (++total > kMaxTotalSteps) {
            reach.complete = false;
            return;
        }
        if (taken > 0 && length == power) {
            saved = key;
            power *= 2;
            length = 0;
        }
        ++length;
        const StepRef here{r[reg::script], r[reg::step]};
        trail.push_back(here);
        keys.push_back(key);
        reach.ran[here.slot][here.step] = true;
        const int32_t code = CurrentScripts().OSC[here.slot].codes[here.step];
        const int32_t n = code % 100;
        std::vector<int32_t>& entries = reach.entries[here.slot][here.step];
        if (n == reg::script && entries.size() < kMaxEntriesKept) entries.push_back(r[reg::entry]);
        const ScriptSource* file = FileOf(here.slot);
        const int32_t count = file != nullptr ? static_cast<int32_t>(file->lines.size()) : 0;
        if (file != nullptr && here.step >= count && !(last.slot == here.slot && last.step >= count)) {
            ReportPastEnd(*file, last, here.step);
        }
        if (!SlotHasScript(here.slot) && !(last.Valid() && last.slot == here.slot) &&
            emptySaid.insert({enteredBy.slot, enteredBy.step}).second) {
            Report(enteredBy, Severity::Error, FindingCode::EmptySlot,
                   "after this step the character runs script slot " + std::to_string(here.slot) +
                       ", which holds no script: its zero steps each log \"" + InvalidText() + "\", then \"" +
                       OutOfRangeText() + "\" once a tick (placed in that slot, not here)",
                   false);
        }
        const int32_t scriptBefore = r[reg::script], frameBefore = r[reg::frame];
        TakeStep(r);
        if (ValidAction(code) && n == reg::frame) {
            frameWriter = here;
            if (pending.Valid() && r[reg::frame] == frameBefore) {
                reach.frames[pending.slot][pending.step].shown = true;   // its picture stays
            } else if (pending.Valid()) {
                FrameFate& fate = reach.frames[pending.slot][pending.step];
                if (!fate.replacedBy.Valid()) {
                    fate.replacedBy = {here.slot, here.step};
                    fate.zeroWait = {zeroWait.slot, zeroWait.step};
                }
            }
            pending = here;
            zeroWait = {};
        }
        if (ValidAction(code) && n == reg::wait && r[reg::wait] <= 0 && pending.Valid() && !zeroWait.Valid()) {
            zeroWait = here;
        }
        if (r[reg::script] != scriptBefore) enteredBy = here;
        last = here;
    }
}

void Runner::Explore(const WinObject& placed) {
    Enqueue({placed, {}, {}, {}});
    while (!queue.empty()) {
        Start st = queue.front();
        queue.pop_front();
        RunCall(st);
        EnqueueForced(st);
    }
}

// A script started at step 0 that reaches its first positive wait before it sets both speeds
// moves, until then, by the speeds the script before left.
void CheckSpeeds(const ScriptSource& s, const WinObject& placed, Findings& out) {
    WinObject o = placed;
    ForceScript(&o, s.slot);
    bool wroteX = false, wroteY = false;
    StepRef last;
    for (int taken = 0; taken < kMaxCallSteps && o.r[reg::wait] <= 0; ++taken) {
        if (!StepInRange(&o) || o.r[reg::script] != s.slot) return;
        last = {o.r[reg::script], o.r[reg::step]};
        const int32_t code = CurrentScripts().OSC[last.slot].codes[last.step];
        TakeStep(o.r);
        if (ValidAction(code) && code % 100 == reg::speedX) wroteX = true;
        if (ValidAction(code) && code % 100 == reg::speedY) wroteY = true;
    }
    if (o.r[reg::wait] <= 0 || (wroteX && wroteY) || last.step >= static_cast<int32_t>(s.lines.size())) return;
    std::string missing = !wroteX && !wroteY ? "speedX and speedY" : !wroteX ? "speedX" : "speedY";
    Finding f{s.path, last.step + 1, 1, Severity::Note, FindingCode::InheritsSpeed,
              "the first positive wait comes before the script sets " + missing +
                  ": the character moves by the " + missing + " that the script before left (set " +
                  (wroteX || wroteY ? "it" : "them") + " first, e.g. 105,0)",
              Shown(s.lines[last.step])};
    out.Add(f);
}

}  // namespace

WinObject PlacedRecord(int i) {
    PlaceCharacters();
    return CurrentActors().OBJ[i];
}

void RunScripts(const std::vector<ScriptSource>& sources, const FrameSlots& frames, Reach& reach, Findings& out) {
    const WinObject placed = PlacedRecord(0);

    Runner runner{sources, frames, reach, out, {}, {}, {}, {}, 0};
    runner.Explore(placed);
    if (!reach.complete && !sources.empty()) {
        out.Add({sources[0].path, 0, 0, Severity::Warning, FindingCode::RunLimit,
                 "the scripts reach more states (script, step, entry) than the checker runs through: "
                 "loops, jumps and frames past that point were not checked, and every step counts as run",
                 ""});
    }
    for (const ScriptSource& s : sources) {
        if (s.opened) CheckSpeeds(s, placed, out);
    }
}
