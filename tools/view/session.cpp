// The viewer's session: the program's own start-up pieces, controls step and scene pass run tick
// by tick from a key timeline, with snapshots for going back and reloads that keep the place.
#include "tools/view/session.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/script_text.h"
#include "app/stage.h"
#include "app/window.h"
#include "diag/log.h"
#include "files/regular_file.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "gfx/tga_decode.h"

namespace {

// KC's columns of a character's left and right key.
const int kLeftColumn = 2;
const int kRightColumn = 3;

// The tick being run, and whether its messages are new (not a replay of ones already kept).
uint32_t runningTick = 0;
bool recording = false;

std::string MessageText(const char* text, const int* number) {
    std::string t = text != nullptr ? text : "";
    if (number != nullptr && *number != lognull) t += std::to_string(*number);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

void OnLog(const char* text, const int* number, void* user) {
    Session& s = *static_cast<Session*>(user);
    if (!recording) return;
    if (s.messages.size() >= kMaxMessages) {
        s.messagesDropped += 1;
        return;
    }
    int character = stepPlace.obj != nullptr ? static_cast<int>(stepPlace.obj - OBJ) : -1;
    s.messages.push_back({runningTick, character, stepPlace.script, stepPlace.step,
                          MessageText(text, number)});
}

// Whether the program's loader takes this file (the failure count is left as found).
bool ScriptLoads(const char* path) {
    int before = scrLoadFail;
    LoadScript(path);
    bool ok = scrLoadFail == before;
    scrLoadFail = before;
    return ok;
}

// Posts the timeline's events of tick t to the program's window and dispatches them as its main
// loop does. True when they ended the run (the quit message came).
bool TakeEvents(Session& s, uint32_t t) {
    auto byTick = [](const TimelineEvent& e, uint32_t v) { return e.tick < v; };
    for (auto it = std::lower_bound(s.events.begin(), s.events.end(), t, byTick);
         it != s.events.end() && it->tick == t; ++it) {
        if (it->kind == EventKind::Down) PostMessageA(hwnd, WM_KEYDOWN, WPARAM(it->vk), 1);
        if (it->kind == EventKind::Up) PostMessageA(hwnd, WM_KEYUP, WPARAM(it->vk), LPARAM(0xC0000001u));
    }
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return quit;
}

// Forgets everything after the tick shown: later events, ticks, snapshots and messages.
void CutAtShownTick(Session& s) {
    const uint32_t t = s.tick;
    s.events.erase(std::remove_if(s.events.begin(), s.events.end(),
                                  [t](const TimelineEvent& e) { return e.tick > t; }),
                   s.events.end());
    s.snapshots.resize(t / kSnapshotEvery + 1);
    s.messages.erase(std::remove_if(s.messages.begin(), s.messages.end(),
                                    [t](const LoggedMessage& m) { return m.tick > t; }),
                     s.messages.end());
    s.loggedUpTo = std::min(s.loggedUpTo, t);
    s.end = t;
    s.runEnded = false;
}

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

int LeftKey(int character) { return KC[character][kLeftColumn]; }
int RightKey(int character) { return KC[character][kRightColumn]; }

bool IsProgramKey(int vk) {
    if (vk == VK_ESCAPE) return true;
    for (int i = 0; i < TEMP_OC; ++i) {
        if (LeftKey(i) == vk || RightKey(i) == vk) return true;
    }
    return false;
}

std::vector<std::string> ReadScriptLines(const char* path) {
    std::vector<std::string> lines;
    std::FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return lines;
    std::string line;
    bool any = false;
    size_t taken = 0;
    for (int c; taken < SCRIPT_READ_LIMIT && (c = std::fgetc(f)) != EOF &&
                lines.size() < static_cast<size_t>(SCRIPT_STEPS);
         ++taken) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            continue;
        }
        if (line.size() < 126) line += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    }
    if (any && !line.empty() && lines.size() < static_cast<size_t>(SCRIPT_STEPS)) lines.push_back(line);
    std::fclose(f);
    return lines;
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
    return std::string(SCRIPT_FILES[i].path) + ":" + line;
}

bool OpenProgram(Session& s) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(uintptr_t(0x400000));
    if (!RegisterWindowClass(instance)) return false;
    hwnd = CreateMainWindow(instance);
    if (hwnd == NULL || !EnableOpenGL()) return false;
    SetLogObserver(OnLog, &s);
    return true;
}

std::vector<std::string> LoadProblems() {
    std::vector<std::string> problems;
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (!ScriptLoads(f.path)) {
            problems.push_back(std::string(f.path) +
                               ": error: cannot be opened or read (the program would run the "
                               "built-in default script instead)");
        }
    }
    std::string saved = frameTextC;
    for (const FrameSet& set : FRAME_SETS) {
        for (int n = 1; n <= set.count; ++n) {
            std::string path = frameText(set.set, n / 10, n % 10);
            TextureImage image = {};
            if (!DecodeTGAFile(&image, path.c_str())) {
                problems.push_back(path + ": error: not a readable uncompressed 24- or 32-bit TGA "
                                          "(the program would draw a white rectangle)");
            }
            std::free(image.pixels);
        }
    }
    std::snprintf(frameTextC, sizeof frameTextC, "%s", saved.c_str());
    return problems;
}

void Reload(Session& s, double budgetMs) {
    const uint32_t shown = s.replaying ? s.replayShow : s.tick;
    const uint32_t played = s.replaying ? s.replayTo : s.end;
    ClearTextures();
    ClearProgramState();
    InitializeGLScene();
    LoadScripts();
    PlaceCharacters();
    for (int i = 0; i < SCRIPT_FILE_COUNT; ++i) {
        s.scripts[i].loaded = ScriptLoads(SCRIPT_FILES[i].path);
        s.scripts[i].lines = ReadScriptLines(SCRIPT_FILES[i].path);
    }
    s.snapshots.assign(1, SaveProgramState());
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

bool ContinueReplay(Session& s, double budgetMs) {
    if (!s.replaying) return true;
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&]() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    while (s.tick < s.replayTo && RunTick(s, false)) {
        if (elapsedMs() > budgetMs) return false;
    }
    s.replaying = false;
    s.loads += 1;
    Seek(s, std::min(s.replayShow, s.end));
    return true;
}

bool RunTick(Session& s, bool draw) {
    if (s.runEnded && s.tick == s.end) return false;
    const uint32_t t = s.tick + 1;
    if (TakeEvents(s, t)) {
        s.runEnded = true;
        s.end = s.tick;
        return false;
    }
    recording = t > s.loggedUpTo;
    runningTick = t;
    ParseCommands();
    if (draw) {
        DrawGLScene();
    } else {
        // The scene pass without its pictures: the same scripts advance in the same order.
        for (int i = 0; i < TEMP_OC; ++i) AdvanceScript(&OBJ[i]);
    }
    recording = false;
    s.tick = t;
    if (t > s.end) s.end = t;
    if (t > s.loggedUpTo) s.loggedUpTo = t;
    if (t % kSnapshotEvery == 0 && s.snapshots.size() == t / kSnapshotEvery) {
        s.snapshots.push_back(SaveProgramState());
    }
    return true;
}

void Seek(Session& s, uint32_t t) {
    if (t > s.end) t = s.end;
    size_t k = t == 0 ? 0 : (t - 1) / kSnapshotEvery;
    if (k >= s.snapshots.size()) k = s.snapshots.size() - 1;
    RestoreProgramState(s.snapshots[k]);
    s.tick = static_cast<uint32_t>(k) * kSnapshotEvery;
    if (t == 0) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    while (s.tick + 1 < t && RunTick(s, false)) {
    }
    RunTick(s, true);
}

bool StepForward(Session& s) { return RunTick(s, true); }

void AddKeyEvent(Session& s, EventKind kind, int vk, const bool held[256]) {
    if (s.runEnded && s.tick == s.end) return;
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
    s.events.push_back({s.tick + 1, kind, vk, 0});
}

void DropRunEnd(Session& s) {
    if (!s.runEnded) return;
    const uint32_t end = s.end;
    s.events.erase(std::remove_if(s.events.begin(), s.events.end(),
                                  [end](const TimelineEvent& e) { return e.tick > end; }),
                   s.events.end());
    s.runEnded = false;
}
