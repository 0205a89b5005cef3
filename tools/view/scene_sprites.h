// Where the scene changed, from the sprites the program reported drawing (the tick hooks'
// afterDraw) rather than from its pixels read back: known when the picture shown and the scene
// now are each one whole scene pass (its clear and its sprites), with the same textures.
#ifndef STAGE_TOOLS_VIEW_SCENE_SPRITES_H
#define STAGE_TOOLS_VIEW_SCENE_SPRITES_H

#include <vector>

#include "actors/tick_hooks.h"
#include "tools/view/scene_target.h"

// The session's hooks call these: a tick begins (its controls ran), a sprite was drawn, a tick's
// scene pass (its clear and every sprite) is done and drawn.
void NoteTickBegun();
void NoteSpriteDrawn(const SpriteDrawn& sprite);
void NoteScenePassDrawn();
// The frames' textures were loaded again: a texture name may now hold other pixels.
void ForgetSceneSprites();

// At a window draw: true when both the scene last shown and the scene now are known from their
// sprites; then rects are the parts of the scene (its own pixels from its top-left, out to whole
// tiles of kSceneTile) where they may differ: where a sprite of either was not the same in both,
// or all of it when the clear colours differ.
// Either way the scene now becomes the one shown.
bool SceneChangesFromSprites(std::vector<SceneRect>& rects);

#endif
