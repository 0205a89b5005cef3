// The viewer's panels, drawn with Dear ImGui beside and below the scene: the run and its
// controls, the characters' registers and scripts, the log and the checker's findings.
#ifndef STAGE_TOOLS_VIEW_PANELS_H
#define STAGE_TOOLS_VIEW_PANELS_H

#include "tools/view/viewer.h"

// What the panels asked for this frame; the main loop carries it out.
struct PanelRequests {
    bool seek = false;
    uint32_t seekTo = 0;
    bool stepBack = false;
    bool stepForward = false;
    bool home = false;
    bool togglePause = false;
    bool save = false;
    bool replace = false;       // the answer to the question whether to replace files not ours
    bool keep = false;
    bool exportGif = false;
    bool drawAgain = false;
    bool solo = false;          // solo asked for on soloSlot (-1: leave it)
    int32_t soloSlot = -1;     // something the panels set this frame shows on a later one
    int background = -1;        // a background chosen (-1: leave it)
};

// Lays out the panels for a window of v.width x v.height with the scene at its top-left corner.
PanelRequests DrawPanels(Viewer& v);

#endif
