// The scene's background: black as the program draws it, grey, or a checkerboard. The program
// clears the scene to its clear colour each tick: grey is that colour; the checkerboard takes the
// place of the scene's pixels left at a key grey, as the window shows the scene.
#ifndef STAGE_TOOLS_VIEW_BACKGROUND_H
#define STAGE_TOOLS_VIEW_BACKGROUND_H

#include "tools/view/scene_target.h"
#include "tools/view/viewer.h"

enum Background { kBlack, kGrey, kChecker, kBackgrounds };
extern const char* const kBackgroundNames[kBackgrounds];

// The program's clear colour for the background chosen (black, the program's own, for exports).
void ApplyBackground(Background b);
// Draws the scene at its place as the window shows it: the rectangles of it copied for black and
// grey; for the checkerboard, all of it composed over the board (when any rectangle is given).
void ShowScene(Background b, ScenePlace place, int windowHeight, const SceneRect* rects, int count);

#endif
