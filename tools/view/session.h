// A viewer session: the program's run driven tick by tick from a key timeline, with snapshots so
// that any tick played so far can be shown again, and reloads that replay to the same place.
#ifndef STAGE_TOOLS_VIEW_SESSION_H
#define STAGE_TOOLS_VIEW_SESSION_H

#include <cstdint>
#include <string>
#include <vector>

#include "actors/script.h"
#include "actors/tick_hooks.h"
#include "tools/lib/recording/timeline.h"
#include "app/program_state.h"
#include "platform/program_events.h"

// A snapshot is kept after every this many ticks; a step back replays at most this many.
const uint32_t kSnapshotEvery = 60;
// Log messages kept per session; a runaway script cannot fill the memory with them.
const size_t kMaxMessages = 20000;

// One message the program logged while a tick ran, placed where the interpreter stood.
struct LoggedMessage {
    uint32_t tick;
    int character;      // slot in OBJ, or -1 outside the interpreter
    int32_t script;
    int32_t step;
    std::string text;   // without its line end
};

// A script file as the loader sees it: its lines, for showing next to the registers.
struct ScriptText {
    bool loaded;                     // false: the built-in default script stands in
    std::vector<std::string> lines;  // at most SCRIPT_STEPS, each cut as the loader cuts it
};

// What a snapshot keeps: the program's run, and the keyboard as the events posted up to then left
// it (the next key messages depend on it).
struct ViewSnapshot {
    RunSnapshot run;
    EventKeyboard keyboard;
};
ViewSnapshot TakeViewSnapshot(const ProgramState& state);
void RestoreViewSnapshot(ProgramState& state, const ViewSnapshot& snapshot);

// The tick shown, as the program's tick hooks saw it (actors/tick_hooks.h): each character's
// registers after it, as the trace has them, and the steps each took in it. The panels show it.
struct ShownTick {
    uint32_t tick = 0;
    WinObject obj[TEMP_OC] = {};
    std::vector<StepTaken> steps[TEMP_OC];
};

struct Session {
    // The folder as the user gave it: places are printed joined with it (PrintedPath), so that
    // they open from where the viewer ran.
    std::string folder = ".";
    // The key timeline: events of tick T are taken before tick T runs (as stage-record's --keys).
    std::vector<TimelineEvent> events;
    uint32_t tick = 0;          // the tick whose state the viewer's program state holds
    uint32_t end = 0;           // the last tick played so far
    bool runEnded = false;      // Escape (or a quit) ended the run after tick `end`
    std::vector<ViewSnapshot> snapshots;   // snapshots[k]: the run after tick k * kSnapshotEvery
    std::vector<LoggedMessage> messages;   // ticks 1 to `end`, in order
    uint64_t messagesDropped = 0;
    uint32_t loggedUpTo = 0;    // messages are recorded for ticks past this one only
    ScriptText scripts[SCRIPT_FILE_COUNT]; // by SCRIPT_FILES index
    uint32_t loads = 0;         // loads that took effect, counted once their replay is done
    bool replaying = false;     // a reload's replay is under way
    uint32_t replayTo = 0;      // the tick it replays to (the last tick played before)
    uint32_t replayShow = 0;    // the tick it then shows (the tick shown before)
    // Solo: one script slot run on one character alone, the others hidden and still; the
    // session's own run waits in soloKept meanwhile.
    bool solo = false;
    int soloCharacter = 0;
    int32_t soloSlot = 0;
    uint32_t soloTicks = 0;
    // Solo keeps the character in view: each time its quad leaves the screen its position is
    // moved back by whole screens, these many pixels in all so far (the Run panel says so).
    int64_t soloShiftX = 0;
    int64_t soloShiftY = 0;
    ViewSnapshot soloKept;
    ShownTick shown;            // kept by the tick hooks, and by what changes the tick shown
    ShownTick pending;          // the tick being run, until its scene pass is done
};

// Starts running script slot `slot` on character c alone, from its first step, keeping the
// session's state aside. SoloTick: one tick of it (the character's script advanced, restarted
// when it switches to another slot; drawn alone when asked). LeaveSolo: the session's state and
// picture back, at the tick it was.
void EnterSolo(Session& s, int c, int32_t slot);
void SoloTick(Session& s, bool draw);
void LeaveSolo(Session& s);

// Makes the viewer's own program state current, opens the program's window and context through
// the Win32 subset (the viewer's own backend, or the headless one) and starts the log observer.
// Once per process; false on failure.
bool OpenProgram(Session& s);

// What would keep the folder (the working directory) from loading cleanly: a script file or a
// frame that the program cannot load. Touches no program state. Empty when all is well.
std::vector<std::string> LoadProblems();

// Loads the working directory's files with the program's own start-up, and replays the timeline
// to the tick shown before (and on to the last tick played), so the place is kept. A replay
// that takes longer than budgetMs goes on in ContinueReplay; nothing else may run meanwhile.
const double kNoBudget = 1e300;
void Reload(Session& s, double budgetMs = kNoBudget);
// Goes on with a reload's replay for about budgetMs. True once it is done and the tick shown
// before is shown again.
bool ContinueReplay(Session& s, double budgetMs);

// Runs tick `tick` + 1 (drawing it when asked), taking its timeline events first. False when the
// run has ended instead (then the tick does not run).
bool PlayTick(Session& s, bool draw);
// Shows tick t (0 to end) again: from the nearest snapshot, replayed without drawing, and the
// tick itself drawn.
void Seek(Session& s, uint32_t t);
// Character c's registers after each tick from `from` to `to`: ticks played so far replayed
// from the snapshots, later ones played on as the timeline goes (fewer when the run ends first).
// Nothing of it stays: the session and the program state are as they were, nothing is drawn.
std::vector<WinObject> CharacterTicks(Session& s, int c, uint32_t from, uint32_t to);
// One tick forward: replayed when it was played before, played when it is new. False at the end
// of an ended run.
bool StepForward(Session& s);
// Back to the state before tick 1 (the first snapshot), drawing nothing.
void Rewind(Session& s);

// A key event from the user at the tick shown: when that is before the last tick played, the
// run is cut there (later keys, ticks, snapshots and messages go) and program keys the timeline
// holds down that are no longer held get their release. The event is taken before the next tick.
// held[vk]: whether the user still holds a key.
void AddKeyEvent(Session& s, EventKind kind, int vk, const bool held[256]);
// Drops the end of the run (the quit and everything after it), so the run can go on past it.
void DropRunEnd(Session& s);

// The program's own keys: each active character's left and right keys, and Escape.
bool IsProgramKey(int vk);
// A character's left and right keys, from the program's key table.
int LeftKey(int character);
int RightKey(int character);
// "mydata/Scripts/scr_walk.txt:4" for a script slot and step (the folder as given joined with
// the file), or the built-in script's place.
std::string ScriptPlace(const Session& s, int32_t slot, int32_t step);
// A script file as the program's loader reads it: whether it loads, and its lines as the loader
// splits and cuts them, without their line ends, made printable (none when it does not load).
ScriptText ShownScript(const char* path);
// Index into SCRIPT_FILES of a script slot, or -1.
int ScriptFileIndex(int32_t slot);

#endif
