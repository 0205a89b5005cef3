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

// The onion skin's colours, T to choose: the frames before and after tinted (cool and warm, green
// and red, both grey), or shown in their own colours, untinted.
struct OnionTint {
    const char* name;
    float before[3];
    float after[3];
};
const int kOnionTints = 4;
const OnionTint kOnionTint[kOnionTints] = {
    {"blue/orange", {0.5f, 0.8f, 1.0f}, {1.0f, 0.75f, 0.5f}},
    {"green/red", {0.55f, 1.0f, 0.55f}, {1.0f, 0.5f, 0.5f}},
    {"grey", {0.6f, 0.6f, 0.6f}, {0.6f, 0.6f, 0.6f}},
    {"no tint", {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
};

Onion FindOnion(Session& s, int character, int k);
// Draws them over the scene as the window shows it (the scene's place, the window's height), in
// the tint chosen (an index into kOnionTint).
void DrawOnion(const Onion& onion, ScenePlace place, int windowHeight, int tint);

#endif
