// Shape primitives for the sprite generator: signed distances in picture pixels (x right, y down).
#ifndef STAGE_ASSETGEN_GEOMETRY_H
#define STAGE_ASSETGEN_GEOMETRY_H

#include <array>

struct Vec {
    float x;
    float y;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }

enum class PrimKind { Circle, Capsule, Box, Ellipse, Poly };

// One primitive. Circle: a, ra. Capsule: a to b, radius ra at a and rb at b. Box: centre a,
// half size half, corner radius ra. Ellipse: centre a, radii half. Poly: convex, pts[0..n)
// clockwise on screen, grown by ra.
struct Prim {
    PrimKind kind;
    Vec a;
    Vec b;
    float ra;
    float rb;
    Vec half;
    std::array<Vec, 8> pts;
    int n;
};

Prim Circle(Vec c, float r);
Prim Capsule(Vec a, Vec b, float ra, float rb);
Prim Box(Vec centre, Vec half, float round);
Prim Ellipse(Vec centre, Vec radii);
Prim Poly(std::initializer_list<Vec> pts, float round);

// Signed distance from p to the primitive's edge: negative inside.
float PrimDist(const Prim& prim, Vec p);

// A box that holds every point closer than margin to the primitive.
struct Bounds {
    float x0;
    float y0;
    float x1;
    float y1;
};
Bounds PrimBounds(const Prim& prim, float margin);

// Rounds a coordinate to 1/64 pixel, so that tiny differences in the maths library cannot move
// an edge across a sample point.
float Snap(float v);
Vec Snap(Vec v);

#endif
