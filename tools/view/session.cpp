// The viewer's session: the program's own start-up, message pass and tick run on a state of the
// viewer's own, tick by tick from a key timeline, with snapshots (copies of that state) for going
// back and reloads that keep the place.
#include "actors/loader.h"
#include "tools/view/session.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "actors/controls.h"
#include "actors/interpreter.h"
#include "app/program_state.h"
#include "app/stage.h"
#include "diag/log.h"
#include "gfx/draw.h"
#include "gfx/tga_decode.h"
#include "tools/lib/check/output.h"
#include "tools/view/scene_sprites.h"

namespace {

// The state the viewer runs the program on, current from OpenProgram on.
ProgramState viewed;

// The tick being run, and whether its messages are new (not a replay of ones already kept).
uint32_t runningTick = 0;
// PlayTick sets this just around the tick itself, so what the program logs at other times, while
// loading for instance, is dropped by OnLog.
bool recording = false;

// The number is left out when it is null or holds lognull. Line ends are cut last, after the
// number is added.
std::string MessageText(const char* text, const int* number) {
    std::string t = text != nullptr ? text : "";
    if (number != nullptr && *number != lognull) t += std::to_string(*number);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

void OnLog(const char* text, const int* number, void* user) {
    Session& s = *static_cast<Session*>(user);
    if (!recording) return;
    // Once the list is full the earliest messages stay and new ones are just counted.
    if (s.messages.size() >= kMaxMessages) {
        s.messagesDropped += 1;
        return;
    }
    const StepPlace& stepPlace = CurrentActors().stepPlace;
    // obj points into the OBJ array, so the difference is the character's index. Outside a
    // character's step it is null, and -1 is kept.
    int character = stepPlace.obj != nullptr ? static_cast<int>(stepPlace.obj - CurrentActors().OBJ) : -1;
    s.messages.push_back({runningTick, character, stepPlace.script, stepPlace.step,
                          MessageText(text, number)});
}

// The tick hooks: the steps of the tick being run, then its registers once its scene pass is done.
void OnStep(const StepTaken& step, void* user) {
    ShownTick& pending = static_cast<Session*>(user)->pending;
    for (int c = 0; c < TEMP_OC; ++c) {
        if (step.obj == &CurrentActors().OBJ[c]) pending.steps[c].push_back(step);
    }
}

void OnControls(void*) { NoteTickBegun(); }

void OnDraw(const SpriteDrawn& sprite, void*) { NoteSpriteDrawn(sprite); }

void OnScene(bool drawn, void* user) {
    Session& s = *static_cast<Session*>(user);
    if (drawn) NoteScenePassDrawn();
    s.pending.tick = runningTick;
    std::copy(CurrentActors().OBJ, CurrentActors().OBJ + TEMP_OC, s.pending.obj);
    s.shown = std::move(s.pending);
    s.pending = ShownTick();
}

TickHooks viewerHooks;

// The tick shown changed without a tick run (the start, a snapshot, solo): its registers as they
// stand, no steps.
void ShowAsItStands(Session& s) {
    s.shown = ShownTick();
    s.shown.tick = s.tick;
    std::copy(CurrentActors().OBJ, CurrentActors().OBJ + TEMP_OC, s.shown.obj);
}

// A script line as the loader kept it, without its line end, made printable.
void KeepShownLine(int, const char* line, int length, size_t, void* user) {
    std::string text(line, static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    for (char& c : text) {
        // Replaced byte for byte, so a tab gives one mark and a two-byte UTF-8 character two.
        // Bytes above 127 are caught whether char is signed or not.
        if (c < 32 || c >= 127) c = '?';
    }
    static_cast<ScriptText*>(user)->lines.push_back(text);
}

// Posts the timeline's events of tick t to the program through the one event entry, as
// stage-record does, and takes them as its main loop does. True when they ended the run (the
// quit message came).
bool FeedTimeline(Session& s, uint32_t t) {
    auto byTick = [](const TimelineEvent& e, uint32_t v) { return e.tick < v; };
    for (auto it = std::lower_bound(s.events.begin(), s.events.end(), t, byTick);
         it != s.events.end() && it->tick == t; ++it) {
        PostProgramEvent(ProgramEventOf(*it));
    }
    bool quit = false;
    MSG msg = {};
    while (TakeMessage(msg)) quit = quit || msg.message == WM_QUIT;
    return quit;
}

const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));

// A run ended by the close of the program's window (Alt+F4, a close event) leaves the viewer
// without it: it is opened again, with the same handles and the context it had, before the
// program is given anything more.
void KeepWindowOpen() {
    if (!IsWindow(CurrentWindow().hwnd)) CreateMainWindow(kInstance);
}

// Forgets everything after the tick shown: later events, ticks, snapshots and messages.
void CutAtShownTick(Session& s) {
    const uint32_t t = s.tick;
    s.events.erase(std::remove_if(s.events.begin(), s.events.end(),
                                  [t](const TimelineEvent& e) { return e.tick > t; }),
                   s.events.end());
    // Snapshot k is the state after tick k * kSnapshotEvery, with the start at index 0. Were the
    // interval 60, tick 130 would keep 130 / 60 + 1 = 3 of them: ticks 0, 60 and 120.
    s.snapshots.resize(t / kSnapshotEvery + 1);
    s.messages.erase(std::remove_if(s.messages.begin(), s.messages.end(),
                                    [t](const LoggedMessage& m) { return m.tick > t; }),
                     s.messages.end());
    // Lowered with the cut, so that the ticks played anew from here are logged again.
    s.loggedUpTo = std::min(s.loggedUpTo, t);
    s.end = t;
    s.runEnded = false;
}

// The last event of the key decides, whatever its tick, so AddKeyEvent asks after cutting the
// timeline.
bool TimelineHoldsDown(const Session& s, int vk) {
    bool down = false;
    for (const TimelineEvent& e : s.events) {
        if (e.vk != vk) continue;
        if (e.kind == EventKind::Down) down = true;
        if (e.kind == EventKind::Up) down = false;
    }
    return down;
}

}  // namespace

ViewSnapshot TakeViewSnapshot(const ProgramState& state) {
    return {TakeSnapshot(state.run), SaveEventKeyboard()};
}

void RestoreViewSnapshot(ProgramState& state, const ViewSnapshot& snapshot) {
    RestoreSnapshot(state.run, snapshot.run);
    RestoreEventKeyboard(snapshot.keyboard);
}

int LeftKey(int character) { return KC[character][KC_LEFT]; }
int RightKey(int character) { return KC[character][KC_RIGHT]; }

bool IsProgramKey(int vk) {
    if (vk == VK_ESCAPE) return true;
    for (int i = 0; i < TEMP_OC; ++i) {
        if (LeftKey(i) == vk || RightKey(i) == vk) return true;
    }
    return false;
}

ScriptText ShownScript(const char* path) {
    ScriptText text = {false, {}};
    // Loaded on a state of its own, so the failure count and line buffer shown stay as they are.
    const auto scratch = std::make_unique<ProgramState>();
    {
        ProgramScope scope(*scratch);
        LoadScriptLines(path, KeepShownLine, &text);
    }
    text.loaded = scratch->loaded.scripts.scrLoadFail == 0;
    if (!text.loaded) text.lines.clear();
    return text;
}

int ScriptFileIndex(int32_t slot) {
    for (int i = 0; i < SCRIPT_FILE_COUNT; ++i) {
        if (SCRIPT_FILES[i].slot == slot) return i;
    }
    return -1;
}

std::string ScriptPlace(const Session& s, int32_t slot, int32_t step) {
    std::string line = std::to_string(static_cast<int64_t>(step) + 1);
    int i = ScriptFileIndex(slot);
    if (i < 0) return "slot " + std::to_string(slot) + " (no file), line " + line;
    if (!s.scripts[i].loaded) return "built-in default script, line " + line;
    const std::string file = PrintedPath(s.folder, SCRIPT_FILES[i].path);
    // A step past the file's last line is one of the zero steps that fill the table, not a line.
    const size_t lines = s.scripts[i].lines.size();
    if (step < 0 || step >= SCRIPT_STEPS) return file + ": step " + std::to_string(step) + ", outside the script's steps";
    if (static_cast<size_t>(step) >= lines)
        return file + ": step " + std::to_string(step) + ", past its last line " + std::to_string(lines) + " (a zero step)";
    return file + ":" + line;
}

bool OpenProgram(Session& s) {
    SetCurrentProgram(&viewed);
    if (OpenProgramWindow(kInstance) != WindowOpening::Opened) return false;
    SetLogObserver(OnLog, &s);
    viewerHooks.afterControls = OnControls;
    viewerHooks.afterStep = OnStep;
    viewerHooks.afterDraw = OnDraw;
    viewerHooks.afterScene = OnScene;
    viewerHooks.user = &s;
    SetTickHooks(&viewerHooks);
    return true;
}

// Scripts are read into ShownScript's scratch value and frames into a local image, not into the
// state being shown. An empty list means that all of them could be read.
std::vector<std::string> LoadProblems() {
    std::vector<std::string> problems;
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (!ShownScript(f.path).loaded) {
            problems.push_back(std::string(f.path) +
                               ": error: cannot be opened or read (the program would run the "
                               "built-in default script instead)");
        }
    }
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        const std::string path = FramePath(slot);
        TextureImage image = {};
        if (!DecodeTGAFile(&image, path.c_str())) {
            problems.push_back(path + ": error: not a readable uncompressed 24- or 32-bit TGA "
                                      "(the program would draw a white rectangle)");
        }
        std::free(image.pixels);
    }
    return problems;
}

void Reload(Session& s, double budgetMs) {
    const uint32_t shown = s.replaying ? s.replayShow : s.tick;
    const uint32_t played = s.replaying ? s.replayTo : s.end;
    KeepWindowOpen();
    UnloadProgram();
    ForgetSceneSprites();
    viewed = FreshProgram(viewed);
    LoadProgram();
    for (int i = 0; i < SCRIPT_FILE_COUNT; ++i) s.scripts[i] = ShownScript(SCRIPT_FILES[i].path);
    RestoreEventKeyboard(EventKeyboard{});
    s.snapshots.assign(1, TakeViewSnapshot(viewed));
    s.tick = 0;
    s.end = 0;
    s.runEnded = false;
    s.messages.clear();
    s.messagesDropped = 0;
    s.loggedUpTo = 0;
    s.replaying = true;
    s.replayTo = played;
    s.replayShow = shown;
    ContinueReplay(s, budgetMs);
}

// False means that the time was used up and the caller has to call again. The clock is read after
// a tick, so a call with ticks left plays at least one even on a tiny budget.
bool ContinueReplay(Session& s, double budgetMs) {
    if (!s.replaying) return true;
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&]() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    while (s.tick < s.replayTo && PlayTick(s, false)) {
        if (elapsedMs() > budgetMs) return false;
    }
    s.replaying = false;
    s.loads += 1;
    // The replay stops early when the timeline ends the run, so the tick to show may lie past the
    // new end.
    Seek(s, std::min(s.replayShow, s.end));
    return true;
}

bool PlayTick(Session& s, bool draw) {
    if (s.runEnded && s.tick == s.end) return false;
    const uint32_t t = s.tick + 1;
    KeepWindowOpen();
    if (FeedTimeline(s, t)) {
        s.runEnded = true;
        s.end = s.tick;
        return false;
    }
    recording = t > s.loggedUpTo;
    runningTick = t;
    if (draw) {
        Tick();
    } else {
        TickUndrawn();
    }
    recording = false;
    s.tick = t;
    if (t > s.end) s.end = t;
    if (t > s.loggedUpTo) s.loggedUpTo = t;
    if (t % kSnapshotEvery == 0 && s.snapshots.size() == t / kSnapshotEvery) {
        s.snapshots.push_back(TakeViewSnapshot(viewed));
    }
    return true;
}

void Seek(Session& s, uint32_t t) {
    if (t > s.end) t = s.end;
    size_t k = t == 0 ? 0 : (t - 1) / kSnapshotEvery;
    if (k >= s.snapshots.size()) k = s.snapshots.size() - 1;
    RestoreViewSnapshot(viewed, s.snapshots[k]);
    s.tick = static_cast<uint32_t>(k) * kSnapshotEvery;
    if (t == 0) {
        // Before tick 1 the characters stand as start-up left them: drawn so, not advanced.
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < TEMP_OC; ++i) DrawCurrent(&CurrentActors().OBJ[i]);
        ShowAsItStands(s);
        return;
    }
    while (s.tick + 1 < t && PlayTick(s, false)) {
    }
    PlayTick(s, true);
}

bool StepForward(Session& s) { return PlayTick(s, true); }

namespace {

void StartSoloScript(Session& s) {
    int32_t* r = CurrentActors().OBJ[s.soloCharacter].r;
    r[reg::script] = s.soloSlot;
    r[reg::step] = r[reg::entry];
    r[reg::wait] = 0;
}

}  // namespace

void EnterSolo(Session& s, int c, int32_t slot) {
    if (s.solo || s.replaying || c < 0 || c >= TEMP_OC || slot < 0 || slot >= OSC_SLOTS) return;
    s.soloKept = TakeViewSnapshot(viewed);
    s.solo = true;
    s.soloCharacter = c;
    s.soloSlot = slot;
    s.soloTicks = 0;
    s.soloShiftX = s.soloShiftY = 0;
    StartSoloScript(s);
    ShowAsItStands(s);
}

namespace {

// The screens a quad from a to a + size lies wholly past, on a screen of side screen: the
// whole screens to move it back by (0 while any of it shows).
int64_t ScreensOff(int64_t a, int64_t size, int64_t screen) {
    if (a >= screen) return a / screen;
    if (a + size <= 0) return -((-(a + size)) / screen + 1);
    return 0;
}

// A walk runs on alone: moved back by whole screens when it leaves, so it stays in view.
void KeepInView(Session& s, WinObject& o) {
    int32_t* r = o.r;
    const int64_t x = int64_t{r[reg::posX]} + r[reg::drawOffX] + r[reg::turnOffX];
    const int64_t y = int64_t{r[reg::posY]} + r[reg::drawOffY];
    const int64_t mx = ScreensOff(x, r[reg::drawWidth], winX) * winX;
    const int64_t my = ScreensOff(y, r[reg::drawHeight], winY) * winY;
    r[reg::posX] = static_cast<int32_t>(r[reg::posX] - mx);
    r[reg::posY] = static_cast<int32_t>(r[reg::posY] - my);
    s.soloShiftX += mx;
    s.soloShiftY += my;
}

}  // namespace

void SoloTick(Session& s, bool draw) {
    if (!s.solo) return;
    WinObject& o = CurrentActors().OBJ[s.soloCharacter];
    AdvanceScript(&o);
    if (o.r[reg::script] != s.soloSlot) StartSoloScript(s);
    KeepInView(s, o);
    s.soloTicks += 1;
    s.pending = ShownTick();
    ShowAsItStands(s);
    if (draw) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawCurrent(&o);
    }
}

void LeaveSolo(Session& s) {
    if (!s.solo) return;
    s.solo = false;
    RestoreViewSnapshot(viewed, s.soloKept);
    Seek(s, s.tick);
}

std::vector<WinObject> CharacterTicks(Session& s, int c, uint32_t from, uint32_t to) {
    std::vector<WinObject> out;
    if (c < 0 || c >= TEMP_OC || s.replaying) return out;
    const ViewSnapshot kept = TakeViewSnapshot(viewed);
    const ShownTick keptShown = s.shown;
    const uint32_t tick = s.tick, end = s.end, loggedUpTo = s.loggedUpTo;
    const bool runEnded = s.runEnded;
    const size_t snapshots = s.snapshots.size(), messages = s.messages.size();
    const uint64_t dropped = s.messagesDropped;
    size_t k = from == 0 ? 0 : (from - 1) / kSnapshotEvery;
    if (k >= s.snapshots.size()) k = s.snapshots.size() - 1;
    RestoreViewSnapshot(viewed, s.snapshots[k]);
    s.tick = static_cast<uint32_t>(k) * kSnapshotEvery;
    while (s.tick < from && PlayTick(s, false)) {
    }
    if (s.tick == from) out.push_back(CurrentActors().OBJ[c]);
    while (s.tick >= from && s.tick < to && PlayTick(s, false)) out.push_back(CurrentActors().OBJ[c]);
    RestoreViewSnapshot(viewed, kept);
    s.shown = keptShown;
    s.tick = tick;
    s.end = end;
    s.loggedUpTo = loggedUpTo;
    s.runEnded = runEnded;
    s.snapshots.resize(snapshots);
    s.messages.resize(messages);
    s.messagesDropped = dropped;
    return out;
}

void Rewind(Session& s) {
    RestoreViewSnapshot(viewed, s.snapshots[0]);
    s.tick = 0;
    ShowAsItStands(s);
}

void AddKeyEvent(Session& s, EventKind kind, int vk, const bool held[256]) {
    if (s.runEnded && s.tick == s.end) return;
    // A key at an earlier tick starts a new course from there. Keys that the shortened timeline
    // holds down but the user does not would stay down for good, so they are released in the same
    // tick; vk is left out because its own event follows.
    if (s.tick < s.end) {
        CutAtShownTick(s);
        for (int i = 0; i < TEMP_OC; ++i) {
            for (int k : {LeftKey(i), RightKey(i)}) {
                if (k != vk && TimelineHoldsDown(s, k) && !held[k]) {
                    s.events.push_back({s.tick + 1, EventKind::Up, k, 0});
                }
            }
        }
    }
    // The event counts from the next tick on. s.end does not move until that tick is played.
    s.events.push_back({s.tick + 1, kind, vk, 0});
}

void DropRunEnd(Session& s) {
    if (!s.runEnded) return;
    const uint32_t end = s.end;
    // PlayTick set the end to the tick before the one whose events ended the run. With an end of
    // 300 the events of tick 301 go, and the run can be played on from 300.
    s.events.erase(std::remove_if(s.events.begin(), s.events.end(),
                                  [end](const TimelineEvent& e) { return e.tick > end; }),
                   s.events.end());
    s.runEnded = false;
}
