// The viewer's actions: keys and buttons, playing at the chosen speed, and reloads.
#include "tools/view/actions.h"

#include <windows.h>

#include <sys/stat.h>

#include <algorithm>

#include "gfx/frames.h"
#include "platform/key_table.h"
#include "tools/lib/check/output.h"
#include "tools/view/background.h"
#include "tools/view/extras.h"
#include "tools/view/onion.h"
#include "tools/view/outputs.h"

namespace {

// A change is taken once the folder has been still this long, so a save in several writes
// gives one reload.
const double kSettleMs = 120;
const double kPollMs = 100;
const double kTickMs = 1000.0 / 60.0;
// At most this many ticks catch up in one frame; a longer hold-up starts the pace afresh.
const int kMaxCatchUp = 8;
const Uint32 kFrameBudgetMs = 30;

bool AtEndOfEndedRun(const Session& s) { return s.runEnded && s.tick == s.end; }

void ProgramKey(Viewer& v, int vk, bool down) {
    Session& s = v.session;
    if (down == v.held[vk]) return;
    // Solo runs no controls: the keys wait for the session.
    if (s.solo) return;
    // Keys, like every action on the run, act on it as it stands once a reload's replay is done.
    FinishReplay(v);
    v.held[vk] = down;
    if (AtEndOfEndedRun(s)) return;
    AddKeyEvent(s, down ? EventKind::Down : EventKind::Up, vk, v.held);
    // Escape ends the program's run at once, as in its own window.
    if (down && vk == VK_ESCAPE) StepForward(s);
}

void ReleaseAllHeld(Viewer& v) {
    for (int vk = 0; vk < 256; ++vk) {
        if (v.held[vk]) ProgramKey(v, vk, false);
    }
}

void Home(Viewer& v) {
    FinishReplay(v);
    LeaveSolo(v.session);
    DropRunEnd(v.session);
    Seek(v.session, 0);
}

void StepBack(Viewer& v) {
    FinishReplay(v);
    if (v.session.solo) return;
    v.paused = true;
    if (v.session.tick > 0) Seek(v.session, v.session.tick - 1);
}

void Step(Viewer& v) {
    FinishReplay(v);
    v.paused = true;
    if (v.session.solo) {
        SoloTick(v.session, true);
        return;
    }
    StepForward(v.session);
}

void TogglePause(Viewer& v, double now) {
    FinishReplay(v);
    if (v.paused && AtEndOfEndedRun(v.session) && !v.session.solo) return;
    v.paused = !v.paused;
    v.tickDue = now;
}

void ViewerKey(Viewer& v, int vk, bool ctrl, double now) {
    if (ctrl) {
        if (vk == 'S') SaveSession(v, false);
        if (vk == 'E') ExportSessionGif(v);
        if (vk == 'Q') v.quit = true;
        return;
    }
    switch (vk) {
    case VK_SPACE: TogglePause(v, now); break;
    case VK_OEM_PERIOD: Step(v); break;
    case VK_OEM_COMMA: StepBack(v); break;
    case VK_HOME: Home(v); break;
    case 'X': ToggleSolo(v, v.session.solo ? -1 : CurrentActors().OBJ[v.onionCharacter].r[reg::script]); break;
    case VK_END:
        FinishReplay(v);
        LeaveSolo(v.session);
        Seek(v.session, v.session.end);
        break;
    case VK_F1: v.panels = !v.panels; break;
    case 'O': v.onion = !v.onion; break;
    case 'K': v.onionDepth = v.onionDepth % 3 + 1; break;
    case 'C': v.onionCharacter = (v.onionCharacter + 1) % TEMP_OC; break;
    case 'T': v.onionTint = (v.onionTint + 1) % kOnionTints; break;
    case 'G': v.overlays = !v.overlays; break;
    case 'B': ChooseBackground(v, (v.background + 1) % kBackgrounds); break;
    case VK_OEM_PLUS: v.zoom = ZoomFits(v, v.zoom + 1) ? v.zoom + 1 : v.zoom; break;
    case VK_OEM_MINUS: v.zoom = v.zoom > 1 ? v.zoom - 1 : 1; break;
    case VK_F12: v.screenshotWanted = true; break;
    case VK_OEM_4: MarkLoopStart(v); break;
    case VK_OEM_6: MarkLoopEnd(v); break;
    case VK_OEM_5: ClearLoop(v); break;
    case 'E': OpenInEditor(v); break;
    case '1': case '2': case '3': case '4': v.speed = vk - '1'; break;
    default: break;
    }
}

}  // namespace

void ChooseBackground(Viewer& v, int background) {
    if (background == v.background) return;
    v.background = background;
    ApplyBackground(static_cast<Background>(background));
    // The tick shown is drawn again on it.
    FinishReplay(v);
    if (!v.session.solo) Seek(v.session, v.session.tick);
}

void ToggleSolo(Viewer& v, int32_t slot) {
    FinishReplay(v);
    LeaveSolo(v.session);
    if (slot >= 0) EnterSolo(v.session, v.onionCharacter, slot);
}

void LoadFolder(Viewer& v, bool first, double now) {
    v.stamp = StampFolder();
    FollowFocusText(v);
    v.check = CheckFolder(v.dir);
    std::vector<std::string> problems = LoadProblems();
    for (const Finding& f : v.check.findings) {
        if (f.severity != Severity::Error) continue;
        problems.push_back(FindingHeading(f, v.session.folder));
    }
    v.loadErrors = problems;
    v.loadRefused = !first && !problems.empty();
    if (!v.loadRefused) LeaveSolo(v.session);
    if (v.loadRefused) {
        v.refusedLoads += 1;
        v.notice = "reload refused: " + std::to_string(problems.size()) +
                   (problems.size() == 1 ? " problem" : " problems") + ", under Messages";
        return;
    }
    const uint32_t shown = v.session.replaying ? v.session.replayShow : v.session.tick;
    Reload(v.session, kFrameBudgetMs);
    v.tickDue = now;
    if (!first) v.notice = "reloaded the folder at tick " + std::to_string(shown);
}

void WatchFolder(Viewer& v, double now) {
    static double lastPoll = -1e9;
    if (now - lastPoll >= kPollMs) {
        lastPoll = now;
        FolderStamp stamp = StampFolder();
        if (stamp != v.stamp) {
            v.stamp = stamp;
            v.reloadDue = now + kSettleMs;
        }
    }
    if (v.reloadDue >= 0 && now >= v.reloadDue) {
        v.reloadDue = -1;
        LoadFolder(v, false, now);
    }
}

void HandleEvent(Viewer& v, const SDL_Event& ev, double now) {
    switch (ev.type) {
    case SDL_QUIT:
        v.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) v.quit = true;
        // Keys let go elsewhere never come back as releases: the program's rule for a lost
        // focus releases every key it holds.
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            v.keyboard = false;
            ReleaseAllHeld(v);
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) v.keyboard = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& k = ev.key.keysym;
        // While the window asks whether to replace a file, keys answer it and do nothing else.
        if (!v.askReplace.empty()) {
            if (ev.type == SDL_KEYDOWN && k.sym == SDLK_y) SaveSession(v, true);
            if (ev.type == SDL_KEYDOWN && (k.sym == SDLK_n || k.sym == SDLK_ESCAPE)) KeepFiles(v);
            break;
        }
        // The program's own mapping: letters and digits follow the layout, as in its window.
        int vk = VirtualKey(k.scancode, k.sym, (k.mod & KMOD_NUM) != 0);
        bool ctrl = (k.mod & KMOD_CTRL) != 0;
        bool down = ev.type == SDL_KEYDOWN;
        if (vk <= 0 || vk > 255) break;
        if (IsProgramKey(vk) && !ctrl) {
            if (!ev.key.repeat) ProgramKey(v, vk, down);
        } else if (down) {
            ViewerKey(v, vk, ctrl, now);
        }
        break;
    }
    default:
        break;
    }
}

void FinishReplay(Viewer& v) {
    if (v.session.replaying) ContinueReplay(v.session, kNoBudget);
}

void HandleRequests(Viewer& v, const PanelRequests& req, double now) {
    if (req.background >= 0) ChooseBackground(v, req.background);
    if (req.solo) ToggleSolo(v, req.soloSlot);
    if (req.seek) {
        FinishReplay(v);
        LeaveSolo(v.session);
        v.paused = true;
        Seek(v.session, req.seekTo);
    }
    if (req.home) Home(v);
    if (req.stepBack) StepBack(v);
    if (req.stepForward) Step(v);
    if (req.togglePause) TogglePause(v, now);
    if (req.save) SaveSession(v, false);
    if (req.replace) SaveSession(v, true);
    if (req.keep) KeepFiles(v);
    if (req.exportGif) ExportSessionGif(v);
}

void Play(Viewer& v, double now) {
    if (v.session.replaying) {
        if (ContinueReplay(v.session, kFrameBudgetMs)) v.tickDue = now;
        return;
    }
    if (v.paused) return;
    const double interval = kTickMs / kSpeeds[v.speed];
    // A slow script (one that logs thousands of steps a tick) gives up the rest of the frame.
    const Uint32 start = SDL_GetTicks();
    for (int n = 0; now >= v.tickDue && n < kMaxCatchUp && SDL_GetTicks() - start < kFrameBudgetMs; ++n) {
        if (v.session.solo) {
            SoloTick(v.session, true);
        } else if (!StepForward(v.session)) {
            v.paused = true;
            return;
        } else {
            LoopAfterTick(v);
        }
        v.tickDue += interval;
    }
    if (now - v.tickDue > interval * kMaxCatchUp) v.tickDue = now;
}

void SaveSession(Viewer& v, bool replace) {
    FinishReplay(v);
    LeaveSolo(v.session);
    v.askReplace.clear();
    if (!replace) {
        for (const std::string& path : {v.saveKeysPath, v.tracePath}) {
            struct stat st;
            bool ours = std::find(v.written.begin(), v.written.end(), path) != v.written.end();
            // A device or a FIFO is written through, never replaced: nothing to ask.
            struct stat to;
            const bool through = stat(path.c_str(), &to) == 0 && (S_ISCHR(to.st_mode) || S_ISFIFO(to.st_mode));
            if (!path.empty() && !ours && !through && lstat(path.c_str(), &st) == 0) v.askReplace.push_back(path);
        }
        if (!v.askReplace.empty()) return;
    }
    std::string error;
    if (SaveKeys(v, error)) {
        v.written.push_back(v.saveKeysPath);
        if (!v.tracePath.empty()) v.written.push_back(v.tracePath);
        v.notice = "saved " + std::to_string(v.session.events.size()) + " key events (" +
                   std::to_string(v.session.end) + " ticks) to " + v.saveKeysPath;
    } else {
        v.notice = error;
    }
}

void KeepFiles(Viewer& v) {
    v.notice = "nothing saved: " + v.askReplace.front() + " kept as it is";
    v.askReplace.clear();
}

void ExportSessionGif(Viewer& v) {
    FinishReplay(v);
    LeaveSolo(v.session);
    std::string path = v.gifPath.empty() ? v.dir + "/session.gif" : v.gifPath;
    std::string error;
    if (ExportGif(v, path, error)) {
        v.notice = "wrote ticks 1 to " + std::to_string(v.session.end) + " to " + path;
    } else {
        v.notice = error;
    }
}
