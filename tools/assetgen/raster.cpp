// Filling, shading and outlining sprite parts on the supersampled canvas, and the 4x4 average.
#include "tools/assetgen/raster.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns parts made of signed-distance shapes into pixels, by two routes that share one distance
// test. DrawPart paints a part on the supersampled canvas, later parts covering earlier ones, and
// Downsample then averages the finished canvas into the picture. DrawPartAtPixels tests one point
// per output pixel instead, and OutlineAtPixels can afterwards ring the whole figure. Painted
// samples are fully opaque, so soft edges come only from the averaging.
const Rgb OUTLINE = {26, 18, 32};
// Direction away from the light (the light comes from the upper left).
const Vec AWAY_FROM_LIGHT = {0.8f, 0.6f};

// Joins the adds by the smallest distance, then cuts and clips by the largest, so the adds must
// come first. With adds at -3 and a cut at -1 the result is max(-3, 1) = 1: outside, and near
// enough for an outline along the cut.
float PartDist(const Part& part, Vec p) {
    float d = 1e9f;
    for (const Prim& prim : part.adds) d = std::min(d, PrimDist(prim, p));
    for (const Prim& prim : part.cuts) d = std::max(d, -PrimDist(prim, p));
    for (const Prim& prim : part.clips) d = std::max(d, PrimDist(prim, p));
    return d;
}

// Cuts and clips can only shrink a part, so the adds alone bound it. The extra pixel makes up for
// SampleIndex rounding the far edge down.
Bounds PartBounds(const Part& part) {
    Bounds b = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const Prim& prim : part.adds) {
        Bounds pb = PrimBounds(prim, part.outlineWidth + 1.0f);
        b = {std::min(b.x0, pb.x0), std::min(b.y0, pb.y0), std::max(b.x1, pb.x1),
             std::max(b.y1, pb.y1)};
    }
    return b;
}

// CANVAS_SIZE itself is allowed because the result also serves as an exclusive loop end.
int SampleIndex(float v) {
    return std::clamp(static_cast<int>(std::floor(v * SUPERSAMPLE)), 0, CANVAS_SIZE);
}

void Put(Canvas& canvas, int x, int y, Rgb c) {
    uint8_t* px = &canvas.rgba[(static_cast<size_t>(y) * CANVAS_SIZE + x) * 4];
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
    px[3] = 255;
}

}  // namespace

Canvas NewCanvas() { return {std::vector<uint8_t>(static_cast<size_t>(CANVAS_SIZE) * CANVAS_SIZE * 4, 0)}; }

void DrawPart(Canvas& canvas, const Part& part) {
    if (canvas.parts != nullptr) canvas.parts->push_back(part);
    Bounds b = PartBounds(part);
    Vec shadeShift = AWAY_FROM_LIGHT * part.shadeDepth;
    for (int y = SampleIndex(b.y0); y < SampleIndex(b.y1); ++y) {
        for (int x = SampleIndex(b.x0); x < SampleIndex(b.x1); ++x) {
            Vec p = {(x + 0.5f) / SUPERSAMPLE, (y + 0.5f) / SUPERSAMPLE};
            float d = PartDist(part, p);
            if (d < 0) {
                // A point inside is shaded when a step away from the light leaves the part, which
                // gives a band along the lower right edges.
                bool shaded = part.shadeDepth > 0 && PartDist(part, p + shadeShift) >= 0;
                Put(canvas, x, y, shaded ? part.shade : part.base);
            } else if (d < part.outlineWidth) {
                Put(canvas, x, y, OUTLINE);
            }
        }
    }
}

void DrawPartAtPixels(std::vector<uint8_t>& rgba, int size, Vec origin, float scale, const Part& part,
                      bool outlined) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec p = origin + Vec{(x + 0.5f) * scale, (y + 0.5f) * scale};
            const float d = PartDist(part, p);
            Rgb c;
            if (d < 0) {
                // The shade band keeps its depth, and is at least a pixel deep.
                const Vec shift = AWAY_FROM_LIGHT * std::max(part.shadeDepth, scale);
                c = part.shadeDepth > 0 && PartDist(part, p + shift) >= 0 ? part.shade : part.base;
            } else if (outlined && part.outlineWidth > 0 && d < scale) {
                c = OUTLINE;
            } else {
                continue;
            }
            uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            px[3] = 255;
        }
    }
}

void OutlineAtPixels(std::vector<uint8_t>& rgba, int size) {
    // Neighbours are read from this copy; otherwise fresh outline pixels would count as filled and
    // the line would spread.
    const std::vector<uint8_t> drawn = rgba;
    auto filled = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size && drawn[(static_cast<size_t>(y) * size + x) * 4 + 3] != 0;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (filled(x, y) || !(filled(x - 1, y) || filled(x + 1, y) || filled(x, y - 1) || filled(x, y + 1))) continue;
            uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            px[0] = OUTLINE.r;
            px[1] = OUTLINE.g;
            px[2] = OUTLINE.b;
            px[3] = 255;
        }
    }
}

Bitmap Downsample(const Canvas& canvas) {
    Bitmap img = {std::vector<uint8_t>(static_cast<size_t>(IMAGE_SIZE) * IMAGE_SIZE * 4, 0)};
    const int samples = SUPERSAMPLE * SUPERSAMPLE;
    for (int y = 0; y < IMAGE_SIZE; ++y) {
        for (int x = 0; x < IMAGE_SIZE; ++x) {
            int sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    size_t i = (static_cast<size_t>(y * SUPERSAMPLE + sy) * CANVAS_SIZE +
                                x * SUPERSAMPLE + sx) * 4;
                    // Empty samples are left out of the colour sum, so edges don't darken; they
                    // lower only the alpha.
                    if (canvas.rgba[i + 3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += canvas.rgba[i + c];
                    ++covered;
                }
            }
            if (covered == 0) continue;
            uint8_t* out = &img.rgba[(static_cast<size_t>(y) * IMAGE_SIZE + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + covered / 2) / covered);
            // Rounded share of covered samples: 4 of 16 gives (1020 + 8) / 16 = 64.
            out[3] = static_cast<uint8_t>((covered * 255 + samples / 2) / samples);
        }
    }
    return img;
}
