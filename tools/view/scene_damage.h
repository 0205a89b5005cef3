// Which parts of the scene changed since the window last showed it: the scene read back (a copy
// on llvmpipe) and compared, 32 x 32 pixels at a time, with the scene as last shown.
#ifndef STAGE_TOOLS_VIEW_SCENE_DAMAGE_H
#define STAGE_TOOLS_VIEW_SCENE_DAMAGE_H

#include <vector>

#include "tools/view/scene_target.h"

const int kSceneTile = 32;

// The scene's tiles whose pixels differ from those last shown, as rectangles of the scene (its
// own pixels from its top-left), one for each run of them in a row of tiles; every tile when all.
// The scene as it is now is then the one shown.
std::vector<SceneRect> ChangedSceneTiles(bool all);

#endif
