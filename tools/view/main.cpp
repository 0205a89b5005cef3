// stage-view: the program's run in a window with Dear ImGui panels beside the scene; start-up,
// the main loop (events, reloads, ticks, panels, presenting) and shutdown.
#define SDL_MAIN_HANDLED
#include <windows.h>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_x11_loss.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/out/output_file.h"
#include "tools/lib/recording/clashes.h"
#include "tools/lib/recording/timeline.h"
#include "tools/version.h"
#include "tools/view/actions.h"
#include "tools/view/onion.h"
#include "tools/view/options.h"
#include "tools/view/outputs.h"
#include "tools/view/run_folder.h"
#include "tools/view/scene_target.h"
#include "tools/view/viewer_window.h"

namespace {

const int kBadUsage = 2;
// Frames drawn after the last change, for Dear ImGui to settle; the longest idle sleep (the
// folder is looked at ten times a second).
const int kSettleFrames = 3;
const double kIdleWaitMs = 50;

// A timeline to start from. Its close events close the program's window as in stage-record; the
// session opens it again, so the run can be gone back into.
bool ReadKeys(const std::string& path, Session& s, std::string& error) {
    return ReadTimeline(path, s.events, error);
}

std::string Absolute(const std::string& path) { return path.empty() ? path : AbsolutePath(path); }

// The onion skin found again when the tick, the run or its settings change.
void FollowOnion(Viewer& v) {
    const Session& s = v.session;
    std::string at = std::to_string(s.tick) + " " + std::to_string(s.end) + " " + std::to_string(s.loads) + " " +
                     std::to_string(v.onionCharacter) + " " + std::to_string(v.onionDepth);
    if (!v.onion || s.replaying || at == v.onionAt) return;
    BindSceneTarget();
    v.onionShown = FindOnion(v.session, v.onionCharacter, v.onionDepth);
    v.onionAt = at;
}

}  // namespace

int main(int argc, char** argv) {
    ViewOptions o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        return kBadUsage;
    }
    if (o.help) {
        PrintViewHelp(stdout);
        return StdoutWritten("stage-view") ? 0 : 1;
    }
    if (o.version) {
        std::printf("stage-view %s\n", STAGE_VERSION);
        return StdoutWritten("stage-view") ? 0 : 1;
    }
    static Viewer v;
    v.dir = AbsolutePath(o.dir);
    v.session.folder = o.dir;
    const std::string folderProblem = RunFolderProblem(o.dir);
    if (!folderProblem.empty()) {
        std::fprintf(stderr, "stage-view: %s\n", folderProblem.c_str());
        return kBadUsage;
    }
    v.saveKeysPath = o.saveKeys.empty() ? v.dir + "/session-keys.txt" : Absolute(o.saveKeys);
    v.tracePath = Absolute(o.trace);
    v.gifPath = Absolute(o.gif);
    v.screenshotPath = Absolute(o.screenshot);
    v.statusPath = Absolute(o.status);
    v.paused = o.paused;
    if (!o.keys.empty() && !ReadKeys(o.keys, v.session, error)) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        return kBadUsage;
    }
    // An output that can never be written is refused now; a FIFO or a device is written through
    // when its time comes (a FIFO that nothing reads then gets a notice).
    for (const auto& [option, path] : std::vector<std::pair<const char*, std::string>>{
             {"--save-keys", v.saveKeysPath}, {"--trace", v.tracePath}, {"--export-gif", v.gifPath},
             {"--screenshot", v.screenshotPath}, {"--status", v.statusPath}}) {
        const std::string why = OutputRefusal(path);
        if (!why.empty()) {
            std::fprintf(stderr, "stage-view: %s %s: cannot be written (%s)\n", option, path.c_str(), why.c_str());
            return kBadUsage;
        }
    }
    // The timeline read may be saved over (Ctrl+S after --keys FILE --save-keys FILE).
    if (!CheckOutputClashes({{"--save-keys", v.saveKeysPath}, {"--trace", v.tracePath}, {"--export-gif", v.gifPath},
                             {"--screenshot", v.screenshotPath}, {"--status", v.statusPath}},
                            "", v.dir, "", error)) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        return kBadUsage;
    }
    RemoveStaleRunFolders();
    std::string run = EnterRunFolder(v.dir, error);
    if (run.empty()) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        return 1;
    }

    // Mesa's llvmpipe rasterises on the drawing thread, as the recorder has it: its own threads,
    // one per core, cost more than they give for a 640 x 480 scene and the panels.
    setenv("LP_NUM_THREADS", "0", 0);
    ViewerWindow w;
    if (!OpenViewerWindow(v, w, "stage-view: " + v.dir, error)) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        RemoveRunFolder(run);
        return 1;
    }

    BindSceneTarget();
    bool opened = OpenProgram(v.session);
    if (opened) LoadFolder(v, true, SDL_GetTicks());
    UnbindSceneTarget();
    if (!opened) {
        std::fprintf(stderr, "stage-view: the program's window could not be set up\n");
        CloseViewerWindow(w);
        RemoveRunFolder(run);
        return 1;
    }
    std::printf("stage-view: ready\n");
    std::fflush(stdout);

    // The window is drawn again only when something may have changed: an event came, a tick
    // was played, a reload or its replay went on, or the status moved; then a few frames more,
    // as Dear ImGui settles hovers, tabs and popups a frame later. Idle, it sleeps on events.
    std::string shown;
    int settle = 0;
    uint64_t draws = 0;
    while (!v.quit && !X11DisplayLost()) {
        double now = SDL_GetTicks();
        BindSceneTarget();
        SDL_Event ev;
        while (GuardedPollEvent(&ev)) {
            NoteX11Event(ev);
            ImGui_ImplSDL2_ProcessEvent(&ev);
            HandleEvent(v, ev, now);
            settle = kSettleFrames;
        }
        // Without a connection nothing more may be asked of SDL's video or OpenGL.
        if (X11DisplayLost()) break;
        // A window another client destroyed ends the session as its close box does.
        if (X11WindowDestroyed()) v.quit = true;
        // Quitting (Ctrl+Q, the close box, SIGTERM) draws no frame more.
        if (v.quit) break;
        WatchFolder(v, now);
        const uint64_t playedBefore = uint64_t{v.session.tick} + v.session.soloTicks + v.session.end;
        Play(v, now);
        // Playing, the window is drawn once for each tick played and no more: what events and
        // the panels changed in between shows with the next tick.
        const bool playing = !v.paused && !v.session.replaying;
        const bool ticked = uint64_t{v.session.tick} + v.session.soloTicks + v.session.end != playedBefore;
        SDL_GL_GetDrawableSize(w.window, &v.width, &v.height);
        FollowOnion(v);
        // A tick played changes the status (its tick): it is not made twice for that.
        if ((playing && ticked) || StatusText(v) != shown) settle = kSettleFrames;
        if (playing ? ticked : settle > 0) {
            if (settle > 0) settle -= 1;
            ImGui_ImplOpenGL2_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            PanelRequests req = DrawPanels(v);
            HandleRequests(v, req, now);
            if (req.drawAgain) settle = kSettleFrames;
            UnbindSceneTarget();
            // The connection looked at just before the window is drawn: OpenGL asks the server
            // for the window's size when it draws, and on a connection lost at that moment
            // Mesa goes on with a size it never got.
            GuardedPumpEvents();
            if (X11DisplayLost()) break;
            DrawWindow(v, w);
            draws += 1;
            shown = StatusText(v);
            WriteStatus(v, shown + "draws=" + std::to_string(draws) + "\n");
        } else {
            UnbindSceneTarget();
        }
        // Playing, sleep until the next tick is due; otherwise until an event, or the next look
        // at the folder.
        // The wait is in whole milliseconds, rounded up: rounded down, the last millisecond before
        // each tick would be spent polling, dozens of passes of the loop a tick.
        double wait = !v.paused ? v.tickDue - SDL_GetTicks() : settle > 0 ? 0 : kIdleWaitMs;
        if (v.session.replaying) wait = 0;
        if (wait > 0) GuardedWaitEventTimeout(static_cast<int>(std::ceil(wait < kIdleWaitMs ? wait : kIdleWaitMs)));
    }

    if (X11DisplayLost()) {
        std::fprintf(stderr, "stage-view: the display was lost\n");
        RemoveRunFolder(run);
        return 1;
    }
    if (!v.gifPath.empty() && v.session.end > 0) {
        BindSceneTarget();
        FinishReplay(v);
        ExportSessionGif(v);
        UnbindSceneTarget();
        std::printf("stage-view: %s\n", v.notice.c_str());
    }
    CloseViewerWindow(w);
    RemoveRunFolder(run);
    return 0;
}
