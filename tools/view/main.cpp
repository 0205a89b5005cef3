// stage-view: the program's run in a window with Dear ImGui panels beside the scene; start-up,
// the main loop (events, reloads, ticks, panels, presenting) and shutdown.
#define SDL_MAIN_HANDLED
#include <windows.h>

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <sys/stat.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/window.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/sdl_x11_loss.h"
#include "tools/lib/out/output_file.h"
#include "tools/lib/recording/clashes.h"
#include "tools/lib/recording/timeline.h"
#include "tools/view/actions.h"
#include "tools/view/fonts.h"
#include "tools/view/onion.h"
#include "tools/view/outputs.h"
#include "tools/view/run_folder.h"
#include "tools/view/scene_target.h"
#include "tools/version.h"

namespace {

const int kWindowWidth = 1280;
const int kWindowHeight = 900;
const int kBadUsage = 2;
// Frames drawn after the last change, for Dear ImGui to settle; the longest idle sleep (the
// folder is looked at ten times a second).
const int kSettleFrames = 3;
const double kIdleWaitMs = 50;

const char kUsage[] =
    "Usage: stage-view [OPTION]... [DIR]\n"
    "Runs stage on the folder DIR (default .: Scripts/, Data/, PNG9/) with panels beside the scene.\n\n"
    "  --save-keys FILE   where Ctrl+S writes the keys played so far (default DIR/session-keys.txt)\n"
    "  --trace FILE       with Ctrl+S, also the registers of every tick played (stage-record's --trace)\n"
    "  --export-gif FILE  where Ctrl+E writes the ticks played so far as a GIF; written on quitting too\n"
    "  --screenshot FILE  where F12 writes the window as a PNG\n"
    "  --status FILE      a status file (tick, state, registers) rewritten after every change\n"
    "  --keys FILE        start from a key timeline (stage-record's --keys); the run plays it\n"
    "  --paused           start paused at tick 0\n"
    "  --help             show this help\n"
    "  --version          show the version\n\n"
    "Keys: A D, Left Right, J L and Escape go to the program. Space pause, Period step,\n"
    "Comma back, Home tick 0, End last tick, 1-4 speed x1/4 x1/2 x1 x2, - = zoom x1 to x4,\n"
    "O onion skin, K its depth, C its character, X solo,\n"
    "F1 the scene alone at the largest whole zoom that fits,\n"
    "Ctrl+S save keys, Ctrl+E GIF, F12 screenshot, Ctrl+Q quit.\n";

struct Options {
    std::string dir = ".";
    std::string saveKeys, trace, gif, screenshot, status, keys;
    bool paused = false;
    bool help = false;
    bool version = false;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    bool haveDir = false;
    bool optionsEnded = false;   // after "--", the argument is the folder, whatever its name
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* value = nullptr;
        if (optionsEnded) {
            if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
            o.dir = a;
            haveDir = true;
            continue;
        }
        if (a == "--save-keys") value = &o.saveKeys;
        else if (a == "--trace") value = &o.trace;
        else if (a == "--export-gif") value = &o.gif;
        else if (a == "--screenshot") value = &o.screenshot;
        else if (a == "--status") value = &o.status;
        else if (a == "--keys") value = &o.keys;
        else if (a == "--paused") { o.paused = true; continue; }
        else if (a == "--help") { o.help = true; continue; }
        else if (a == "--version") { o.version = true; continue; }
        else if (a == "--" && !optionsEnded) { optionsEnded = true; continue; }
        else if (a.size() > 1 && a[0] == '-' && !optionsEnded) { error = "unknown option \"" + a + "\" (see --help)"; return false; }
        else if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
        else { o.dir = a; haveDir = true; continue; }
        if (i + 1 >= argc) { error = a + " needs a file name"; return false; }
        *value = argv[++i];
    }
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A timeline to start from. Its close events end the run as Escape does: the program's window
// stays, so the run can be gone back into.
bool ReadKeys(const std::string& path, Session& s, std::string& error) {
    if (!ReadTimeline(path, s.events, error)) return false;
    for (TimelineEvent& e : s.events) {
        if (e.kind == EventKind::Close) e = {e.tick, EventKind::Down, VK_ESCAPE, e.line};
    }
    return true;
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

// The panels' drawing leaves every piece of OpenGL state the program set as it found it.
SDL_Window* mainWindow = nullptr;
std::string mainTitle;

// How far Ctrl+E is: the title says the tick, and the window shows a bar of the ticks replayed
// (the scene's framebuffer is left for the window's and given back after).
void ShowExportProgress(Viewer& v, uint32_t done, uint32_t total) {
    // A lost display shows nothing more; the export itself goes on in the scene's framebuffer.
    if (mainWindow == nullptr || X11DisplayLost()) return;
    if (done >= total) {
        SDL_SetWindowTitle(mainWindow, mainTitle.c_str());
        return;
    }
    const std::string title = "stage-view: writing the GIF, tick " + std::to_string(done) + " of " +
                              std::to_string(total);
    SDL_SetWindowTitle(mainWindow, title.c_str());
    UnbindSceneTarget();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, v.width, v.height);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const float right = -0.8f + 1.6f * static_cast<float>(done) / static_cast<float>(total > 0 ? total : 1);
    glColor3f(0.3f, 0.3f, 0.35f);
    glRectf(-0.8f, -0.03f, 0.8f, 0.03f);
    glColor3f(0.35f, 0.6f, 1.0f);
    glRectf(-0.8f, -0.03f, right, 0.03f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    SDL_GL_SwapWindow(mainWindow);
    BindSceneTarget();
    // The window manager sees a window that still answers.
    GuardedPumpEvents();
}

void DrawWindow(Viewer& v, SDL_Window* window) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glViewport(0, 0, v.width, v.height);
    glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ScenePlace scene = PlaceScene(v);
    ShowSceneTarget(scene.x, scene.y, scene.zoom, v.height);
    if (v.onion) DrawOnion(v.onionShown, scene, v.height);
    glViewport(0, 0, v.width, v.height);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    if (v.screenshotWanted) {
        v.screenshotWanted = false;
        std::string path = v.screenshotPath.empty() ? v.dir + "/stage-view.png" : v.screenshotPath;
        std::string error;
        v.notice = SaveScreenshot(path, v.width, v.height, error) ? "screenshot written to " + path : error;
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "stage-view: %s\n", error.c_str());
        return kBadUsage;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return StdoutWritten("stage-view") ? 0 : 1;
    }
    if (o.version) {
        std::printf("stage-view %s\n", STAGE_VERSION);
        return StdoutWritten("stage-view") ? 0 : 1;
    }
    static Viewer v;
    v.dir = AbsolutePath(o.dir);
    v.session.folder = o.dir;
    if (!IsFolder(v.dir)) {
        std::fprintf(stderr, "stage-view: %s: no such folder\n", o.dir.c_str());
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
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "stage-view: cannot open a window (%s)\n", SDL_GetError());
        RemoveRunFolder(run);
        return 1;
    }
    // SDL's offscreen and dummy drivers open a window nobody can see: that is no display.
    if (!IsRealWindowDriver(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "stage-view: cannot open a window (no display: SDL's %s video driver shows nothing)\n",
                     SDL_GetCurrentVideoDriver());
        SDL_Quit();
        RemoveRunFolder(run);
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    std::string title = "stage-view: " + v.dir;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0 ||
        !MakeSceneTarget(winX, winY)) {
        std::fprintf(stderr, "stage-view: cannot open an OpenGL window with framebuffer objects (%s)\n",
                     SDL_GetError());
        SDL_Quit();
        RemoveRunFolder(run);
        return 1;
    }
    // A lost display or a window destroyed by another client is noted, never an exit from inside Xlib.
    WatchX11Window(window);
    SDL_GL_SetSwapInterval(0);
    SDL_StopTextInput();
    mainWindow = window;
    mainTitle = title;
    v.exportProgress = ShowExportProgress;
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    v.font = LoadFonts();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL2_Init();

    BindSceneTarget();
    bool opened = OpenProgram(v.session);
    if (opened) LoadFolder(v, true, SDL_GetTicks());
    UnbindSceneTarget();
    if (!opened) {
        std::fprintf(stderr, "stage-view: the program's window could not be set up\n");
        SDL_Quit();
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
        Play(v, now);
        SDL_GL_GetDrawableSize(window, &v.width, &v.height);
        FollowOnion(v);
        if (StatusText(v) != shown) settle = kSettleFrames;
        if (settle > 0) {
            settle -= 1;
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
            DrawWindow(v, window);
            draws += 1;
            shown = StatusText(v);
            WriteStatus(v, shown + "draws=" + std::to_string(draws) + "\n");
        } else {
            UnbindSceneTarget();
        }
        // Playing, sleep until the next tick is due; otherwise until an event, or the next look
        // at the folder.
        double wait = !v.paused ? v.tickDue - SDL_GetTicks() : settle > 0 ? 0 : kIdleWaitMs;
        if (v.session.replaying) wait = 0;
        if (wait > 1) GuardedWaitEventTimeout(static_cast<int>(wait < kIdleWaitMs ? wait : kIdleWaitMs));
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
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    GuardedDestroyWindow(window);
    // The errors of requests on a window another client destroyed come to the handler that
    // expects them, before SDL puts back its own.
    SettleX11Errors();
    GuardedQuit();
    RemoveRunFolder(run);
    return 0;
}
