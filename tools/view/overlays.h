// Overlays over the scene: each character's ground line (the bottom of its drawn quad, where its
// feet stand) across the scene, and its origin (posX, posY) as a cross.
#ifndef STAGE_TOOLS_VIEW_OVERLAYS_H
#define STAGE_TOOLS_VIEW_OVERLAYS_H

#include "tools/view/viewer.h"

// Draws them for the characters of the tick shown (the scene's place, the window's height).
void DrawOverlays(const ShownTick& shown, ScenePlace place, int windowHeight);

#endif
