// stage-view's own window: opening it, drawing it whole, Ctrl+E's progress in it, closing it.
#include "tools/view/viewer_window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include "app/window.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/sdl_x11_loss.h"
#include "tools/view/fonts.h"
#include "tools/view/background.h"
#include "tools/view/onion.h"
#include "tools/view/overlays.h"
#include "tools/view/panel_tiles.h"
#include "tools/view/kept_back_buffer.h"
#include "tools/view/outputs.h"
#include "tools/view/scene_damage.h"
#include "tools/view/scene_sprites.h"
#include "tools/view/scene_target.h"

namespace {

const int kWindowWidth = 1280;
const int kWindowHeight = 900;
// The window's own shade, behind the panels (their background is left out: see below).
const unsigned char kWindowShade[3] = {15, 15, 15};

// The window open, for Ctrl+E's progress (a callback of the viewer's without one of its own).
const ViewerWindow* shownWindow = nullptr;
// Ctrl+E's progress drew over the window's picture: the next draw draws it all.
bool spoiled = false;

// How far Ctrl+E is: the title says the tick, and the window shows a bar of the ticks replayed
// (the scene's framebuffer is left for the window's and given back after).
void ShowExportProgress(Viewer& v, uint32_t done, uint32_t total) {
    // A lost display shows nothing more; the export itself goes on in the scene's framebuffer.
    if (shownWindow == nullptr || X11DisplayLost()) return;
    if (done >= total) {
        SDL_SetWindowTitle(shownWindow->window, shownWindow->title.c_str());
        return;
    }
    const std::string title = "stage-view: writing the GIF, tick " + std::to_string(done) + " of " +
                              std::to_string(total);
    SDL_SetWindowTitle(shownWindow->window, title.c_str());
    spoiled = true;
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
    SDL_GL_SwapWindow(shownWindow->window);
    BindSceneTarget();
    // The window manager sees a window that still answers.
    GuardedPumpEvents();
}

}  // namespace

void DrawWindow(Viewer& v, const ViewerWindow& w) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // A back buffer kept across swaps is drawn again only where the picture changed: the scene
    // where its pixels changed, the panels in the tiles where their triangles changed (on
    // llvmpipe every pixel drawn costs, and every change of state more). Otherwise, or after a
    // resize or Ctrl+E's progress drew over it, everything is drawn.
    static int drawnWidth = 0, drawnHeight = 0;
    const bool fresh = !w.backKept || spoiled || v.width != drawnWidth || v.height != drawnHeight;
    spoiled = false;
    drawnWidth = v.width;
    drawnHeight = v.height;
    glViewport(0, 0, v.width, v.height);
    ScenePlace scene = PlaceScene(v);
    ImGui::Render();
    // The scene is copied again only where its pixels changed, when it sits on the tiles' grid
    // and nothing is drawn over it; else whole. Where it was before a move is drawn again too.
    static TileRect lastScene = {0, 0, 0, 0};
    static bool lastOver = false;
    const TileRect sceneRect = {scene.x, scene.y, winX * scene.zoom, winY * scene.zoom};
    const bool over = v.onion || v.overlays || v.background == kChecker;
    const bool aligned = scene.x % kSceneTile == 0 && scene.y % kSceneTile == 0 && kSceneTile % scene.zoom == 0;
    const bool moved = std::memcmp(&sceneRect, &lastScene, sizeof sceneRect) != 0;
    const bool whole = fresh || over || lastOver || !aligned || moved;
    std::vector<TileRect> always;
    // Where the scene changed is known from the sprites the program drew, when the scene shown
    // and the scene now are each a whole scene pass; else it is read back and compared. The copy
    // compared with is then older than the picture shown: the next comparison takes every tile.
    static bool readBackShown = false;
    std::vector<SceneRect> changedTiles;
    if (SceneChangesFromSprites(changedTiles)) {
        readBackShown = false;
        if (whole) changedTiles.assign(1, SceneRect{0, 0, winX, winY});
    } else {
        changedTiles = ChangedSceneTiles(whole || !readBackShown);
        readBackShown = true;
    }
    if (moved) always.push_back(lastScene);
    for (const SceneRect& r : changedTiles) {
        always.push_back({scene.x + r.x * scene.zoom, scene.y + r.y * scene.zoom, r.w * scene.zoom, r.h * scene.zoom});
    }
    lastScene = sceneRect;
    lastOver = over;
    MarkPanelTiles(ImGui::GetDrawData(), v.width, v.height, fresh, always.data(), static_cast<int>(always.size()));
    if (fresh) {
        glClearColor(kWindowShade[0] / 255.0f, kWindowShade[1] / 255.0f, kWindowShade[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        ClearPanelTiles(v.width, v.height, sceneRect, kWindowShade);
    }
    // The scene in the marked rectangles over it (in its own pixels: they lie on its grid).
    std::vector<SceneRect> parts;
    if (whole) {
        parts.push_back({0, 0, winX, winY});
    } else {
        for (const TileRect& r : MarkedPanelRects()) {
            const int x0 = std::max(r.x, sceneRect.x), x1 = std::min(r.x + r.w, sceneRect.x + sceneRect.w);
            const int y0 = std::max(r.y, sceneRect.y), y1 = std::min(r.y + r.h, sceneRect.y + sceneRect.h);
            if (x1 <= x0 || y1 <= y0) continue;
            parts.push_back({(x0 - scene.x) / scene.zoom, (y0 - scene.y) / scene.zoom, (x1 - x0) / scene.zoom,
                             (y1 - y0) / scene.zoom});
        }
    }
    ShowScene(static_cast<Background>(v.background), scene, v.height, parts.data(), static_cast<int>(parts.size()));
    if (v.onion) DrawOnion(v.onionShown, scene, v.height, v.onionTint);
    if (v.overlays) DrawOverlays(v.session.shown, scene, v.height);
    glViewport(0, 0, v.width, v.height);
    DrawPanelTiles(ImGui::GetDrawData(), v.width, v.height);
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
    SDL_GL_SwapWindow(w.window);
}


bool OpenViewerWindow(Viewer& v, ViewerWindow& w, const std::string& title, std::string& error) {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetMainReady();
    // Xlib's errors on SDL's connections come to the handler that knows a destroyed window.
    CatchX11Errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    // SDL's offscreen and dummy drivers open a window nobody can see: that is no display.
    if (!IsRealWindowDriver(SDL_GetCurrentVideoDriver())) {
        error = std::string("cannot open a window (no display: SDL's ") + SDL_GetCurrentVideoDriver() +
                " video driver shows nothing)";
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    w.title = title;
    w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    w.context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
    if (w.context == nullptr || SDL_GL_MakeCurrent(w.window, w.context) != 0 || !MakeSceneTarget(winX, winY)) {
        error = std::string("cannot open an OpenGL window with framebuffer objects (") + SDL_GetError() + ")";
        SDL_Quit();
        return false;
    }
    // A lost display or a window destroyed by another client is noted, never an exit from inside Xlib.
    WatchX11Window(w.window);
    SDL_GL_SetSwapInterval(0);
    w.backKept = BackBufferKept(w.window);
    SDL_StopTextInput();
    shownWindow = &w;
    v.exportProgress = ShowExportProgress;
    SDL_RaiseWindow(w.window);
    SDL_SetWindowInputFocus(w.window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The panels' background is the window's clear colour, not a rectangle blended over it: on
    // llvmpipe every blended pixel costs, and the panels cover most of the window each draw.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.0f;
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().AntiAliasedLines = false;
    v.font = LoadFonts();
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    ImGui_ImplOpenGL2_Init();
    return true;
}

void CloseViewerWindow(ViewerWindow& w) {
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(w.context);
    GuardedDestroyWindow(w.window);
    shownWindow = nullptr;
    GuardedQuit();
}
