// Signed distances and bounds of the sprite generator's shape primitives.
#include "tools/assetgen/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds shape primitives and answers two questions about them: how far a point is from the
// outline, and which box encloses the shape. The distance is negative inside, zero on the outline
// and positive outside. The constructor functions snap coordinates and radii to a 1/64 grid, so
// PrimDist and PrimBounds work from the same rounded values. Both switch on the primitive's kind,
// which also decides how its shared fields are read.
float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

float CapsuleDist(const Prim& c, Vec p) {
    Vec ab = c.b - c.a;
    float len2 = Dot(ab, ab);
    // t is the place along the axis nearest to p, held between the ends. When both ends coincide
    // it stays 0, which leaves a circle of radius ra.
    float t = len2 > 0 ? std::clamp(Dot(p - c.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    // The radius is blended by t. With ends (0,0) and (10,0) and radii 4 and 2, point (5,5) has t
    // 0.5 and distance 5 - 3 = 2.
    return Length(p - (c.a + ab * t)) - (c.ra + (c.rb - c.ra) * t);
}

float BoxDist(const Prim& c, Vec p) {
    // half includes the rounding, so the box is shrunk by ra here and grown back at the end. For
    // half (5,3) and ra 1, a point 7 right of the centre gives qx 3, qy -2 and distance 2; the
    // centre itself gives -3.
    float qx = std::fabs(p.x - c.a.x) - (c.half.x - c.ra);
    float qy = std::fabs(p.y - c.a.y) - (c.half.y - c.ra);
    Vec outside = {std::max(qx, 0.0f), std::max(qy, 0.0f)};
    return Length(outside) + std::min(std::max(qx, qy), 0.0f) - c.ra;
}

// Scaled distance: exact on the axes, close enough elsewhere for gently squashed shapes.
float EllipseDist(const Prim& c, Vec p) {
    // Both radii must be nonzero.
    Vec q = {(p.x - c.a.x) / c.half.x, (p.y - c.a.y) / c.half.y};
    return (Length(q) - 1.0f) * std::min(c.half.x, c.half.y);
}

// Distance to a convex polygon: outside, the nearest edge segment; inside, the nearest edge line.
float PolyDist(const Prim& c, Vec p) {
    bool inside = true;
    float best = 1e9f;
    for (int i = 0; i < c.n; ++i) {
        Vec a = c.pts[i];
        Vec b = c.pts[(i + 1) % c.n];
        Vec e = b - a;
        float len = Length(e);
        float cross = (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len;
        // Corners must run clockwise on screen, with y pointing down; in the opposite order inner
        // points would count as outside.
        if (cross < 0) inside = false;
        // A capsule with zero radii is a bare segment, so CapsuleDist gives the distance to this
        // edge.
        Prim seg = {PrimKind::Capsule, a, b, 0, 0, {}, {}, 0};
        best = std::min(best, CapsuleDist(seg, p));
    }
    // Rounding pushes the outline ra beyond the corners given, unlike a box, whose half size
    // already contains it.
    return (inside ? -best : best) - c.ra;
}

}  // namespace

Prim Circle(Vec c, float r) { return {PrimKind::Circle, Snap(c), {}, Snap(r), 0, {}, {}, 0}; }

Prim Capsule(Vec a, Vec b, float ra, float rb) {
    return {PrimKind::Capsule, Snap(a), Snap(b), Snap(ra), Snap(rb), {}, {}, 0};
}

Prim Box(Vec centre, Vec half, float round) {
    return {PrimKind::Box, Snap(centre), {}, Snap(round), 0, Snap(half), {}, 0};
}

Prim Ellipse(Vec centre, Vec radii) {
    return {PrimKind::Ellipse, Snap(centre), {}, 0, 0, Snap(radii), {}, 0};
}

Prim Poly(std::initializer_list<Vec> pts, float round) {
    Prim p = {PrimKind::Poly, {}, {}, Snap(round), 0, {}, {}, 0};
    for (Vec v : pts) {
        // Points beyond the capacity of pts are dropped.
        if (p.n < static_cast<int>(p.pts.size())) p.pts[p.n++] = Snap(v);
    }
    return p;
}

float PrimDist(const Prim& prim, Vec p) {
    switch (prim.kind) {
        case PrimKind::Circle: return Length(p - prim.a) - prim.ra;
        case PrimKind::Capsule: return CapsuleDist(prim, p);
        case PrimKind::Box: return BoxDist(prim, p);
        case PrimKind::Ellipse: return EllipseDist(prim, p);
        case PrimKind::Poly: return PolyDist(prim, p);
    }
    return 1e9f;
}

Bounds PrimBounds(const Prim& prim, float margin) {
    // Starts inside out, so the first grow call sets all four sides.
    Bounds b = {1e9f, 1e9f, -1e9f, -1e9f};
    auto grow = [&b](Vec v, float r) {
        b.x0 = std::min(b.x0, v.x - r);
        b.y0 = std::min(b.y0, v.y - r);
        b.x1 = std::max(b.x1, v.x + r);
        b.y1 = std::max(b.y1, v.y + r);
    };
    switch (prim.kind) {
        case PrimKind::Circle: grow(prim.a, prim.ra + margin); break;
        case PrimKind::Capsule:
            grow(prim.a, prim.ra + margin);
            grow(prim.b, prim.rb + margin);
            break;
        case PrimKind::Box:
        case PrimKind::Ellipse:
            // Two opposite corners are enough, and ra is left out because half already reaches the
            // outer edge.
            grow(prim.a + prim.half, margin);
            grow(prim.a - prim.half, margin);
            break;
        case PrimKind::Poly:
            for (int i = 0; i < prim.n; ++i) grow(prim.pts[i], prim.ra + margin);
            break;
    }
    return b;
}

// For example 2.55 becomes 163/64 = 2.546875; halfway cases round away from zero.
float Snap(float v) { return std::round(v * 64.0f) / 64.0f; }
Vec Snap(Vec v) { return {Snap(v.x), Snap(v.y)}; }
