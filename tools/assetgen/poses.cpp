// Pose of every frame, from the frame's phase in its loop and the numbers in motion.h.
#include "tools/assetgen/poses.h"

#include <cmath>

#include "tools/assetgen/motion.h"

namespace {

const float PI = 3.14159265f;
const float FACING_RIGHT = PI / 2;

Pose Standing(float yaw) {
    Pose p = {};
    p.centreX = STAND_CENTRE_X;
    p.groundY = STAND_GROUND_Y;
    p.yaw = yaw;
    p.legs[0] = {2.0f, 0.0f};
    p.legs[1] = {-2.0f, 0.0f};
    p.arms[0] = {0.05f, 0.15f};
    p.arms[1] = {-0.05f, 0.15f};
    return p;
}

// Foot of a leg at phase t of the walk cycle: on the ground and moving back at the walking
// speed for the first half, then lifted and carried forward.
LegPose WalkLeg(float t) {
    t -= std::floor(t);
    float half = WALK_STRIDE_PX / 2;
    if (t < 0.5f) return {half - WALK_STRIDE_PX * (t / 0.5f), 0.0f};
    float q = (t - 0.5f) / 0.5f;
    return {-half + WALK_STRIDE_PX * (1 - std::cos(PI * q)) / 2, 5.0f * std::sin(PI * q)};
}

}  // namespace

// One breath over the loop: the chest rises, the arms and the scarf sway a little.
Pose IdlePose(int n) {
    float t = static_cast<float>(n) / IDLE_FRAMES;
    float breath = (1 - std::cos(2 * PI * t)) / 2;
    Pose p = Standing(FACING_RIGHT);
    p.breathe = 1.5f * breath;
    p.drop = 0.6f * (1 - breath);
    p.arms[0].swing += 0.06f * breath;
    p.arms[1].swing -= 0.06f * breath;
    p.scarfWave = 2 * PI * t;
    return p;
}

// Frame 0 has the near foot landing in front; the far leg runs half a cycle behind.
Pose WalkPose(int n) {
    float t = static_cast<float>(n) / WALK_FRAMES;
    Pose p = Standing(FACING_RIGHT);
    p.centreX = WALK_CENTRE_X;
    p.groundY = WALK_GROUND_Y;
    p.legs[0] = WalkLeg(t);
    p.legs[1] = WalkLeg(t + 0.5f);
    p.drop = 0.5f + 1.5f * (1 + std::cos(4 * PI * t)) / 2;
    p.lean = 1.5f;
    float swing = 0.55f * std::cos(2 * PI * t);
    p.arms[0] = {-swing, 0.35f + 0.25f * std::fmax(0.0f, -swing)};
    p.arms[1] = {swing, 0.35f + 0.25f * std::fmax(0.0f, swing)};
    p.scarfStream = 1.0f;
    p.scarfWave = 4 * PI * t;
    return p;
}

// Drawn with the new facing already set: the first frame still looks the old way (left as
// stored), the middle one at the viewer, the last one the new way.
Pose TurnPose(int n) {
    const float yaws[TURN_FRAMES] = {-0.8f, 0.0f, 0.8f};
    Pose p = Standing(yaws[n % TURN_FRAMES]);
    return p;
}
