// The poses of the three frame sets: standing and breathing, walking, turning round.
#ifndef STAGE_ASSETGEN_POSES_H
#define STAGE_ASSETGEN_POSES_H

#include "tools/assetgen/figure.h"

// n counts from 0 within its set.
Pose IdlePose(int n);
Pose WalkPose(int n);
Pose TurnPose(int n);

#endif
