// The numbers that the frames and the scripts share: frame counts and slots (the program's own
// frame sets), ticks per frame, walking speed and stride, and where the figure stands in each
// picture.
#ifndef STAGE_ASSETGEN_MOTION_H
#define STAGE_ASSETGEN_MOTION_H

#include "gfx/frames.h"

// Frame sets, as the program loads them: number of frames, first texture slot.
const int IDLE_FRAMES = FRAME_SETS[0].count;
const int WALK_FRAMES = FRAME_SETS[1].count;
const int TURN_FRAMES = FRAME_SETS[2].count;
const int IDLE_FIRST_SLOT = 1;
const int WALK_FIRST_SLOT = IDLE_FIRST_SLOT + IDLE_FRAMES;   // 14
const int TURN_FIRST_SLOT = WALK_FIRST_SLOT + WALK_FRAMES;   // 25

// Ticks each frame is shown.
const int IDLE_TICKS = 6;
const int WALK_TICKS = 3;
const int TURN_TICKS = 5;

// Walking: pixels per tick forward. One cycle of the walk frames covers
// WALK_FRAMES * WALK_TICKS * WALK_SPEED pixels and holds two steps, so a foot planted on the
// ground moves back by exactly the distance the character moves forward.
const int WALK_SPEED = 2;
const float WALK_CYCLE_PX = static_cast<float>(WALK_FRAMES * WALK_TICKS * WALK_SPEED);
const float WALK_STRIDE_PX = WALK_CYCLE_PX / 2;

// Where the figure stands in the stored picture (columns and rows of the upright picture).
// Drawn at posX + drawOffX + turnOffX, mirrored when facing left, both centre lines land on
// posX + 76: standing facing right 24 + 52, facing left 0 + (128 - 52); walking facing right
// 11 + 24 + 41, facing left -11 + 0 + (128 - 41). Walking draws 7 rows higher, so the walk
// frames put the soles 7 rows lower.
const float STAND_CENTRE_X = 52.0f;
const float STAND_GROUND_Y = 118.0f;
const float WALK_CENTRE_X = 41.0f;
const float WALK_GROUND_Y = STAND_GROUND_Y + 7.0f;

#endif
