// stage-view's own window: opened with its OpenGL context, the scene's framebuffer and Dear
// ImGui, drawn whole (the scene, the onion skin, the panels, a screenshot when asked), Ctrl+E's
// progress shown in it, and closed.
#ifndef STAGE_TOOLS_VIEW_VIEWER_WINDOW_H
#define STAGE_TOOLS_VIEW_VIEWER_WINDOW_H

#include <SDL2/SDL.h>

#include <string>

#include "tools/view/viewer.h"

struct ViewerWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string title;
    bool backKept = false;   // the back buffer keeps its pixels across swaps (tools/view/kept_back_buffer.h)
};

// Starts SDL's video and opens the window titled title, its context current, with the scene's
// framebuffer and Dear ImGui set up, and Ctrl+E's progress shown in it. False, with a message
// in error (SDL then stopped), when no real window with framebuffer objects can be had.
bool OpenViewerWindow(Viewer& v, ViewerWindow& w, const std::string& title, std::string& error);
// Draws the window from the panels Dear ImGui has laid out, and presents it: all of it, or with
// a kept back buffer the scene and the panels' changed tiles. The panels'
// drawing leaves every piece of OpenGL state the program set as it found it.
void DrawWindow(Viewer& v, const ViewerWindow& w);
// Dear ImGui, the context and the window go, then SDL.
void CloseViewerWindow(ViewerWindow& w);

#endif
