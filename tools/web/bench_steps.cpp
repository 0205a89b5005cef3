// The bench's stepping on the program's own loop: the page holds, slows or speeds the run's clock
// (the program paces itself by it), and the engine's snapshot of the run (what a tick changes)
// is kept after every tick with the keyboard record of the events posted, so that a tick run
// before is shown again by putting back the snapshot before it and letting the program run that
// one tick. Also the trace's rows of the tick shown and the keys
// given, as stage-record's --trace and --keys have them.
#include <emscripten.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/character.h"
#include "actors/controls.h"
#include "actors/script.h"
#include "app/loop_clock.h"
#include "app/program_state.h"
#include "input/keys.h"
#include "platform/clock.h"
#include "platform/program_events.h"
#include "platform/web/web_run.h"
#include "tools/lib/recording/timeline.h"
#include "tools/lib/recording/trace.h"

namespace {

struct TickSnapshot {
    RunSnapshot run;
    EventKeyboard keyboard;  // the keys down as the events posted left them
};

// snapshots[k]: the run just after tick k (k = 0: start-up done, before tick 1), before the
// messages given for tick k + 1.
std::vector<TickSnapshot> snapshots;
unsigned int snappedPresents = 0;  // the present count at the last snapshot

// An event the page gave the program, at the tick that took it.
struct Given {
    unsigned int tick;
    ProgramEvent event;
};
std::vector<Given> given;

// A reload's key timeline (the keys given before it), posted at its ticks as the run goes, up to
// the tick shown before the reload, where the run goes on at the speed it had (replayRate: 0 held);
// replayTo 0: none.
std::vector<TimelineEvent> replay;
unsigned int replayTo = 0;
double replayRate = 0;

TickSnapshot Take() { return {TakeSnapshot(CurrentProgram()->run), SaveEventKeyboard()}; }

bool Same(const TickSnapshot& a, const TickSnapshot& b) {
    return std::memcmp(a.run.bytes, b.run.bytes, sizeof a.run.bytes) == 0 &&
           std::memcmp(&a.keyboard, &b.keyboard, sizeof a.keyboard) == 0;
}

void PutBack(const TickSnapshot& s) {
    RestoreSnapshot(CurrentProgram()->run, s.run);
    RestoreEventKeyboard(s.keyboard);
}

// Drops the ticks after `last` (their snapshots and what was given for them).
void CutAfter(unsigned int last) {
    if (snapshots.size() > last + 1) snapshots.resize(last + 1);
    while (!given.empty() && given.back().tick > last + 1) given.pop_back();
}

void GiveAgain(unsigned int tick) {
    for (const Given& g : given) {
        if (g.tick == tick) PostProgramEvent(g.event);
    }
}

// The first pass after a tick, before any message given for the next one: its snapshot. A tick
// run again (after stepping back) that came out as before has what was given for the next tick
// given again; one that came out otherwise drops the ticks after it.
void BetweenPasses() {
    const unsigned int presents = WebPresents();
    if (presents == 0 || presents == snappedPresents) return;
    snappedPresents = presents;
    const unsigned int k = presents - 1;
    if (k > snapshots.size()) return;
    const TickSnapshot now = Take();
    if (replayTo != 0) {
        for (const TimelineEvent& e : replay) {
            if (e.tick != k + 1) continue;
            given.push_back({k + 1, ProgramEventOf(e)});
            PostProgramEvent(given.back().event);
        }
        if (k >= replayTo) {
            // From just before the next tick is due: the clock ran far ahead of the pacing.
            WebSetClock(CurrentLoop().nextDraw - 1, replayRate);
            replayTo = 0;
            replay.clear();
        }
    }
    if (k < snapshots.size()) {
        if (Same(snapshots[k], now)) {
            if (k + 1 < snapshots.size()) GiveAgain(k + 1);
            return;
        }
        CutAfter(k);
        snapshots.resize(k);
    }
    snapshots.push_back(now);
}

// A key given at a tick run before (after stepping back) cuts the run there: the ticks after
// it go, as they would come out otherwise.
void KeyGiven(unsigned int tick, const ProgramEvent& event) {
    if (tick == 0) tick = 1;  // given during start-up: tick 1 takes it
    if (tick < snapshots.size()) CutAfter(tick - 1);
    given.push_back({tick, event});
}

struct Hooks {
    Hooks() {
        SetWebPassHook(BetweenPasses);
        SetWebInputHook(KeyGiven);
    }
} hooks;

char* Copy(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out != nullptr) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

}  // namespace

// The run's speed: 0 holds it, 1 is the program's own 60 ticks a second, 0.25 to 4 between.
// During a reload's replay, the speed it goes on at after it.
extern "C" EMSCRIPTEN_KEEPALIVE void StageSetSpeed(double rate) {
    if (replayTo != 0) {
        replayRate = rate;
        return;
    }
    WebSetClock(ReadClock(), rate);
}

// The last tick run so far (0 before tick 1).
extern "C" EMSCRIPTEN_KEEPALIVE unsigned int StageLastTick() {
    return snapshots.empty() ? 0 : static_cast<unsigned int>(snapshots.size() - 1);
}

// Held: one tick forward, the one the program's loop runs next.
extern "C" EMSCRIPTEN_KEEPALIVE void StageStep() {
    const unsigned int due = CurrentLoop().nextDraw;
    WebSetClock(ReadClock() > due ? ReadClock() : due, 0);
}

// Held: tick t (1 to the last tick run) shown again, from the snapshot before it; 0 when there
// is no such tick.
extern "C" EMSCRIPTEN_KEEPALIVE int StageShowTick(unsigned int t) {
    if (t == 0 || t > StageLastTick()) return 0;
    PutBack(snapshots[t - 1]);
    GiveAgain(t);  // the window takes it before the tick
    WebSetPresents(t);
    snappedPresents = t;
    WebSetClock(CurrentLoop().nextDraw, 0);
    return 1;
}

// Held: ticks `from` to `to` (1 to the last tick run) run again, from the snapshot before
// `from`, as fast as the program goes, then held at `to`, each with the keys given for it (the
// bench's GIF and PNG are made of their presents); 0 when there are no such ticks, or while a
// reload's replay runs.
extern "C" EMSCRIPTEN_KEEPALIVE int StageRunAgain(unsigned int from, unsigned int to) {
    if (replayTo != 0 || from > to || to > StageLastTick() || !StageShowTick(from)) return 0;
    if (to == from) return 1;
    replayTo = to;
    replayRate = 0;
    WebSetClock(CurrentLoop().nextDraw, 1000);
    return 1;
}

// The trace's header, and its rows of every active character as they stand now for tick
// `tick`, as stage-record --trace writes them. The caller frees them.
extern "C" EMSCRIPTEN_KEEPALIVE char* StageTraceHeader() { return Copy(TraceHeader()); }
extern "C" EMSCRIPTEN_KEEPALIVE char* StageTraceRows(unsigned int tick) {
    std::string rows;
    char row[kTraceRowSize];
    for (int i = 0; i < TEMP_OC; ++i) rows.append(row, FormatTraceRow(row, tick, i, CurrentActors().OBJ[i].r));
    return Copy(rows);
}

// The script file of a script slot ("" for none), for the line a character runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* StageScriptFile(int slot) {
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (f.slot == slot) return f.path;
    }
    return "";
}

// The keys given so far as a key timeline file at path (stage-record's --keys); 0 on failure.
extern "C" EMSCRIPTEN_KEEPALIVE int StageWriteKeys(const char* path) {
    std::vector<TimelineEvent> events;
    for (const Given& g : given) {
        const ProgramEventKind kind = g.event.kind;
        if (kind == ProgramEventKind::KeyDown) events.push_back({g.tick, EventKind::Down, g.event.vk, 0});
        if (kind == ProgramEventKind::KeyUp) events.push_back({g.tick, EventKind::Up, g.event.vk, 0});
        if (kind == ProgramEventKind::CloseBox) events.push_back({g.tick, EventKind::Close, 0, 0});
    }
    std::string error;
    return WriteTimeline(path, events, "the keys given in the page; stage-record --keys takes them", error) ? 1 : 0;
}

// Each active character's left and right keys from the program's key table, as JSON:
// [{"left": VK, "right": VK, "leftName": "A", "rightName": "D"}, ...], and Escape's code. The
// caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* StageCharacterKeys() {
    std::string out = "{\"escape\":" + std::to_string(VK_ESCAPE) + ",\"characters\":[";
    for (int i = 0; i < TEMP_OC; ++i) {
        const int left = KC[i][KC_LEFT], right = KC[i][KC_RIGHT];
        out += (i > 0 ? "," : "") + std::string("{\"left\":") + std::to_string(left) + ",\"right\":" +
               std::to_string(right) + ",\"leftName\":\"" + KeyName(left) + "\",\"rightName\":\"" +
               KeyName(right) + "\"}";
    }
    return Copy(out + "]}");
}

// A reload keeping the tick: the key timeline at path (the keys given before) replayed, the
// run going as fast as the program goes until tick `tick`, then on at `rate` (0: held there).
// 0 when the timeline cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE int StageReplayTo(const char* path, unsigned int tick, double rate) {
    std::string error;
    std::vector<TimelineEvent> events;
    if (!ReadTimeline(path, events, error)) return 0;
    replay = events;
    replayTo = tick;
    replayRate = rate;
    WebSetClock(ReadClock(), tick == 0 ? rate : 1000);
    return 1;
}
