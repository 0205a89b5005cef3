// Draws the character from a pose: legs, tunic, belt, scarf, head, hair, eyes and arms, each
// part outlined and shaded, in back-to-front order for the way the figure faces.
#include "tools/assetgen/figure.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/palette.h"

namespace {

const float OUTLINE_PX = 1.0f;
const float SHADE_PX = 2.2f;

const float HIP_HEIGHT = 32.0f;      // sole line to hip joint
const float HIP_HALF = 4.5f;         // hip joint off the centre line, seen from the front
const float THIGH = 15.0f;
const float SHIN = 14.5f;
const float ANKLE_HEIGHT = 4.0f;
const float TORSO_HEIGHT = 18.0f;    // hip joint to shoulder line
const float SHOULDER_HALF = 9.5f;
const float UPPER_ARM = 10.5f;
const float FOREARM = 9.0f;
const float HEAD_R = 12.0f;
const float HEAD_ABOVE_SHOULDER = 12.5f;

// Where the body's main points are for one pose, in picture pixels.
struct Frame {
    float s;          // sin(yaw): how much of "forward" shows as screen x
    float c;          // cos(yaw): how much of "sideways" shows as screen x
    float hipY;
    float shoulderY;
    float centreX;
    float chestX;     // centre line at the shoulders (leaning)
    Vec head;
};

Frame MakeFrame(const Pose& p) {
    Frame f;
    f.s = std::sin(p.yaw);
    f.c = std::cos(p.yaw);
    f.hipY = p.groundY - HIP_HEIGHT + p.drop;
    f.shoulderY = f.hipY - TORSO_HEIGHT - p.breathe;
    f.centreX = p.centreX;
    f.chestX = p.centreX + p.lean * f.s;
    f.head = {f.chestX + (1.0f + 0.3f * p.lean) * f.s, f.shoulderY - HEAD_ABOVE_SHOULDER};
    return f;
}

// Screen x offset and depth (positive: toward the viewer) of a body point given sideways
// (side 0 negative) and forward components.
float ScreenX(const Frame& f, float side, float fwd) { return side * f.c + fwd * f.s; }
float Depth(const Frame& f, float side, float fwd) { return fwd * f.c - side * f.s; }
float SideSign(int i) { return i == 0 ? -1.0f : 1.0f; }

Part MakePart(const Material& m) { return {{}, {}, {}, m.base, m.shade, SHADE_PX, OUTLINE_PX}; }

// Two-bone leg in the walking plane: u forward, y down. Returns the knee. A foot beyond the
// leg's reach stays planted and the leg straightens and stretches a little instead, so that
// both soles stay on the ground line at the widest stride.
Vec SolveKnee(Vec hip, Vec ankle) {
    Vec d = ankle - hip;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len >= THIGH + SHIN) return hip + d * (THIGH / (THIGH + SHIN));
    float cosA = std::clamp((THIGH * THIGH + len * len - SHIN * SHIN) / (2 * THIGH * len), -1.0f, 1.0f);
    float a = std::acos(cosA);
    Vec dir = d * (1.0f / len);
    // The knee bends forward: of the two solutions take the one further forward.
    Vec k1 = {dir.x * std::cos(a) - dir.y * std::sin(a), dir.x * std::sin(a) + dir.y * std::cos(a)};
    Vec k2 = {dir.x * std::cos(a) + dir.y * std::sin(a), -dir.x * std::sin(a) + dir.y * std::cos(a)};
    return hip + (k1.x > k2.x ? k1 : k2) * THIGH;
}

void DrawLeg(Canvas& cv, const Pose& p, const Frame& f, int i) {
    bool far = Depth(f, SideSign(i), 0) < -0.1f;
    float hipX = f.centreX + ScreenX(f, SideSign(i) * HIP_HALF, 0);
    Vec hip = {0, f.hipY};
    Vec ankle = {p.legs[i].footX, p.groundY - ANKLE_HEIGHT - p.legs[i].lift};
    Vec knee = SolveKnee(hip, ankle);
    auto toScreen = [&](Vec v) { return Vec{hipX + v.x * f.s, v.y}; };
    Vec sh = toScreen(hip), sk = toScreen(knee), sa = toScreen(ankle);

    Part leg = MakePart(far ? TROUSERS_FAR : TROUSERS);
    leg.adds = {Capsule(sh, sk, 3.8f, 3.4f), Capsule(sk, sa, 3.4f, 3.0f)};
    DrawPart(cv, leg);

    Part boot = MakePart(far ? BOOTS_FAR : BOOTS);
    float soleY = sa.y + ANKLE_HEIGHT;
    float as = std::fabs(f.s);
    boot.adds = {Box({sa.x + 2.6f * f.s, soleY - 3.2f}, {3.4f + 3.0f * as, 3.2f}, 2.6f),
                 Capsule(sa, sa + (sk - sa) * 0.35f, 3.7f, 3.7f)};
    DrawPart(cv, boot);
}

float TorsoHalf(const Frame& f, float front, float side) {
    return std::sqrt(front * front * f.c * f.c + side * side * f.s * f.s);
}

Prim TorsoShape(const Pose& p, const Frame& f) {
    float top = TorsoHalf(f, 9.0f, 7.0f) - 2.5f + 0.4f * p.breathe;
    float bottom = TorsoHalf(f, 10.5f, 8.0f) - 2.5f;
    float topY = f.shoulderY - 0.5f, hemY = f.hipY + 6.0f;
    return Poly({{f.chestX - top, topY}, {f.chestX + top, topY}, {f.centreX + bottom, hemY},
                 {f.centreX - bottom, hemY}},
                2.5f);
}

void DrawTorso(Canvas& cv, const Pose& p, const Frame& f) {
    Prim torso = TorsoShape(p, f);
    Part tunic = MakePart(TUNIC);
    tunic.adds = {torso};
    DrawPart(cv, tunic);

    float beltY = f.hipY - 1.5f;
    Part belt = MakePart(BELT);
    belt.outlineWidth = 0.6f;
    belt.adds = {Box({f.centreX, beltY}, {14.0f, 1.7f}, 0.0f)};
    belt.clips = {torso};
    DrawPart(cv, belt);

    float fwd = TorsoHalf(f, 10.5f, 8.0f) - 0.8f;
    if (Depth(f, 0, fwd) > -1.0f) {
        Part buckle = MakePart(BUCKLE);
        buckle.outlineWidth = 0.6f;
        buckle.shadeDepth = 1.0f;
        buckle.adds = {Box({f.centreX + ScreenX(f, 0, fwd), beltY}, {1.9f * std::max(0.5f, f.c), 1.9f}, 0.5f)};
        buckle.clips = {torso};
        DrawPart(cv, buckle);
    }
}

// The scarf's tail, behind everything: from the back of the neck, hanging or streaming back.
void DrawScarfTail(Canvas& cv, const Pose& p, const Frame& f) {
    Vec at = {f.chestX - 4.5f * f.s, f.shoulderY + 0.5f};
    Part tail = MakePart(SCARF_FAR);
    for (int k = 1; k <= 4; ++k) {
        float back = k * (1.6f + 2.8f * p.scarfStream);
        float down = k * (3.4f - 2.4f * p.scarfStream) +
                     (0.5f + 1.3f * p.scarfStream) * std::sin(p.scarfWave + 1.1f * k) * (k / 4.0f);
        Vec next = {f.chestX - 4.5f * f.s - back * f.s, f.shoulderY + 0.5f + down};
        tail.adds.push_back(Capsule(at, next, 2.7f - 0.15f * k, 2.55f - 0.15f * k));
        at = next;
    }
    DrawPart(cv, tail);
}

void DrawScarfRing(Canvas& cv, const Frame& f) {
    float half = TorsoHalf(f, 7.0f, 6.0f);
    Part ring = MakePart(SCARF);
    ring.adds = {Ellipse({f.chestX, f.shoulderY - 0.5f}, {half, 2.9f})};
    DrawPart(cv, ring);
    if (f.c > 0.3f) {
        Part knot = MakePart(SCARF);
        knot.shadeDepth = 1.2f;
        Vec k = {f.chestX + ScreenX(f, -1.5f, 5.5f), f.shoulderY + 1.2f};
        knot.adds = {Circle(k, 2.4f), Capsule(k, k + Vec{-0.8f, 6.0f}, 1.9f, 1.6f)};
        DrawPart(cv, knot);
    }
}

// Three locks of hair pointing down over the forehead, along the top of the face.
void DrawFringe(Canvas& cv, const Frame& f, Vec face) {
    Part locks = MakePart(HAIR);
    locks.outlineWidth = 0;
    locks.shadeDepth = 0;
    for (int k = -1; k <= 1; ++k) {
        float fwd = 0.55f * HEAD_R + 0.45f * HEAD_R * std::cos(0.6f * k);
        float side = 0.5f * HEAD_R * std::sin(0.6f * k) + 0.2f * k;
        float x = f.head.x + ScreenX(f, side, fwd) * 0.9f;
        if (x > face.x + 9.0f) continue;
        float top = face.y - HEAD_R * 0.84f - 0.5f;
        locks.adds.push_back(Poly({{x - 2.2f, top}, {x + 2.2f, top}, {x + 0.6f * f.s, top + 3.6f}}, 0.0f));
    }
    locks.clips = {Circle(f.head, HEAD_R - 0.2f)};
    DrawPart(cv, locks);
}

void DrawHead(Canvas& cv, const Frame& f) {
    Part head = MakePart(SKIN);
    head.adds = {Circle(f.head, HEAD_R), Circle(f.head + Vec{11.6f * f.s, 1.8f}, 1.9f)};
    DrawPart(cv, head);

    Part hair = MakePart(HAIR);
    float as = std::fabs(f.s);
    hair.adds = {Circle(f.head + Vec{-0.8f * f.s, -1.0f}, HEAD_R + 1.4f),
                 Capsule(f.head + Vec{-9.0f * f.s, 2.0f}, f.head + Vec{-10.5f * f.s, 6.0f + 2.0f * as}, 3.0f, 2.0f)};
    // Two tufts sticking out at the back of the crown.
    for (int k = 0; k < 2; ++k) {
        float a = -2.2f - 0.55f * k;
        Vec root = f.head + Vec{std::cos(a) * 9.0f * f.s, std::sin(a) * 9.0f - 1.0f};
        Vec tip = f.head + Vec{std::cos(a - 0.35f) * 17.0f * f.s, std::sin(a - 0.35f) * 16.5f - 1.0f};
        if (as > 0.3f) hair.adds.push_back(Capsule(root, tip, 3.2f, 0.6f));
    }
    Vec face = f.head + Vec{6.5f * f.s, 4.6f};
    hair.cuts = {Circle(face, HEAD_R * 0.84f)};
    hair.clips = {Box(f.head + Vec{0, -4.0f}, {HEAD_R + 4.0f, 10.0f + 3.5f * as}, 0.0f)};
    DrawPart(cv, hair);
    DrawFringe(cv, f, face);

    for (int i = 0; i < 2; ++i) {
        float side = SideSign(i) * HEAD_R * 0.95f, fwd = -0.08f * HEAD_R;
        if (Depth(f, side, fwd) < -0.3f * HEAD_R) continue;
        Part ear = MakePart(SKIN);
        ear.shadeDepth = 1.2f;
        ear.adds = {Ellipse(f.head + Vec{ScreenX(f, side, fwd), 2.8f}, {1.3f + 0.3f * std::fabs(f.s), 1.9f})};
        DrawPart(cv, ear);
    }
}

void DrawEyes(Canvas& cv, const Frame& f) {
    for (int i = 0; i < 2; ++i) {
        // Eyes sit on the flat of the face: closer to the centre than the skull's outline.
        float side = SideSign(i) * 0.40f * HEAD_R;
        float fwd = 0.62f * HEAD_R;
        float depth = Depth(f, side, fwd) / HEAD_R;
        if (depth < 0.1f) continue;
        float squeeze = std::clamp(depth * 1.6f, 0.6f, 1.0f);
        Vec at = {f.head.x + ScreenX(f, side, fwd), f.head.y + 1.8f};
        Part eye = MakePart(EYE);
        eye.outlineWidth = 0;
        eye.shadeDepth = 0;
        eye.adds = {Box(at, {1.2f * squeeze, 2.0f}, 0.8f * squeeze)};
        DrawPart(cv, eye);
        Part glint = MakePart(EYE_GLINT);
        glint.outlineWidth = 0;
        glint.shadeDepth = 0;
        glint.adds = {Box(at + Vec{0.2f * squeeze, -0.9f}, {0.5f, 0.5f}, 0.0f)};
        DrawPart(cv, glint);
        Part blush = MakePart(BLUSH);
        blush.outlineWidth = 0;
        blush.shadeDepth = 0;
        blush.adds = {Ellipse(at + Vec{-1.6f * f.s - SideSign(i) * 1.2f * f.c, 3.6f}, {1.6f * squeeze, 0.9f})};
        blush.clips = {Circle(f.head, HEAD_R - 0.6f)};
        DrawPart(cv, blush);
    }
}

// A small mouth, on the front of the face below the eyes.
void DrawMouth(Canvas& cv, const Frame& f) {
    float fwd = 0.74f * HEAD_R;
    if (Depth(f, 0, fwd) < -0.2f * HEAD_R) return;
    Part mouth = MakePart(MOUTH);
    mouth.outlineWidth = 0;
    mouth.shadeDepth = 0;
    mouth.adds = {Box(f.head + Vec{ScreenX(f, 0, fwd) - 0.4f * f.s, 6.6f}, {0.5f + 1.1f * std::fabs(f.c), 0.55f}, 0.5f)};
    mouth.clips = {Circle(f.head, HEAD_R - 0.8f)};
    DrawPart(cv, mouth);
}

void DrawArm(Canvas& cv, const Pose& p, const Frame& f, int i) {
    float side = SideSign(i) * SHOULDER_HALF;
    bool far = Depth(f, side, 0) < -0.5f;
    float sx = f.chestX + ScreenX(f, side, 0) - SideSign(i) * 1.0f * f.c;
    Vec shoulder = {sx, f.shoulderY + 2.5f};
    float a1 = p.arms[i].swing, a2 = a1 + p.arms[i].bend;
    float out = SideSign(i) * f.c;
    Vec elbow = shoulder + Vec{UPPER_ARM * std::sin(a1) * f.s + 1.0f * out, UPPER_ARM * std::cos(a1)};
    Vec hand = elbow + Vec{FOREARM * std::sin(a2) * f.s + 0.6f * out, FOREARM * std::cos(a2)};

    Part skin = MakePart(far ? SKIN_FAR : SKIN);
    skin.adds = {Capsule(elbow, hand, 2.8f, 2.6f), Circle(hand, 3.1f)};
    DrawPart(cv, skin);
    Part sleeve = MakePart(far ? TUNIC_FAR : SLEEVE);
    sleeve.adds = {Capsule(shoulder, elbow + (elbow - shoulder) * 0.1f, 3.9f, 3.4f)};
    DrawPart(cv, sleeve);
}

}  // namespace

Bitmap DrawFigure(const Pose& pose) { return Downsample(DrawFigureCanvas(pose)); }

Canvas DrawFigureCanvas(const Pose& pose) { return DrawFigureCanvas(pose, nullptr); }

Canvas DrawFigureCanvas(const Pose& pose, std::vector<Part>* parts) {
    Frame f = MakeFrame(pose);
    Canvas cv = NewCanvas();
    cv.parts = parts;
    // Limbs farther from the viewer go first; in the front view both legs are level.
    int nearArm = Depth(f, SideSign(0), 0) >= Depth(f, SideSign(1), 0) ? 0 : 1;
    int farArm = 1 - nearArm;
    bool farArmBehind = Depth(f, SideSign(farArm) * SHOULDER_HALF, 0) < -0.5f;

    DrawScarfTail(cv, pose, f);
    if (farArmBehind) DrawArm(cv, pose, f, farArm);
    DrawLeg(cv, pose, f, farArm);
    DrawLeg(cv, pose, f, nearArm);
    DrawTorso(cv, pose, f);
    DrawScarfRing(cv, f);
    DrawHead(cv, f);
    DrawEyes(cv, f);
    DrawMouth(cv, f);
    if (!farArmBehind) DrawArm(cv, pose, f, farArm);
    DrawArm(cv, pose, f, nearArm);
    cv.parts = nullptr;
    return cv;
}
