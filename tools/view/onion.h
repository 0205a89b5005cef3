// The onion skin: for one character, the frames it showed before its last K changes of frame and
// after its next K, from replayed state, drawn translucent over the scene at their places.
#ifndef STAGE_TOOLS_VIEW_ONION_H
#define STAGE_TOOLS_VIEW_ONION_H

#include <vector>

#include "actors/character.h"
#include "tools/view/viewer.h"

const int kMaxOnion = 3;
// How far the onion looks back and ahead for changes of frame, in ticks.
const uint32_t kOnionReach = 600;

Onion FindOnion(Session& s, int character, int k);
// Draws them over the scene as the window shows it (the scene's place, the window's height).
void DrawOnion(const Onion& onion, ScenePlace place, int windowHeight);

#endif
