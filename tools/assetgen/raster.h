// Supersampled sprite canvas: parts are filled, shaded and outlined at 4x4 samples per pixel,
// then averaged down to an RGBA image whose alpha carries the antialiased edges.
#ifndef STAGE_ASSETGEN_RASTER_H
#define STAGE_ASSETGEN_RASTER_H

#include <cstdint>
#include <vector>

#include "tools/assetgen/geometry.h"

const int IMAGE_SIZE = 128;
const int SUPERSAMPLE = 4;
const int CANVAS_SIZE = IMAGE_SIZE * SUPERSAMPLE;

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// One sprite part: the union of adds, minus the union of cuts, inside every clip.
// Samples near the edge that faces away from the light take the shade colour; a band of
// outlineWidth pixels around the part takes the outline colour (none when outlineWidth is 0).
struct Part {
    std::vector<Prim> adds;
    std::vector<Prim> cuts;
    std::vector<Prim> clips;
    Rgb base;
    Rgb shade;
    float shadeDepth;
    float outlineWidth;
};

// Samples, top row first; alpha 0 or 255 per sample. With parts set, every part drawn is also
// kept there, in order (the small icons draw the same parts again at their own size).
struct Canvas {
    std::vector<uint8_t> rgba;
    std::vector<Part>* parts = nullptr;
};

// Picture pixels, top row first, RGBA with straight (not premultiplied) alpha.
struct Bitmap {
    std::vector<uint8_t> rgba;
};

Canvas NewCanvas();
void DrawPart(Canvas& canvas, const Part& part);
// A part drawn on a SIZE x SIZE RGBA picture, one sample at each pixel's centre: picture pixel
// (x, y) stands at ORIGIN + (x + 0.5, y + 0.5) * SCALE in the part's coordinates, and an outlined
// part's outline is one pixel wide whatever the scale.
// Without OUTLINED, the part is filled only.
void DrawPartAtPixels(std::vector<uint8_t>& rgba, int size, Vec origin, float scale, const Part& part,
                      bool outlined = true);
// A one-pixel outline round everything drawn on the picture: each empty pixel beside a drawn one.
void OutlineAtPixels(std::vector<uint8_t>& rgba, int size);
Bitmap Downsample(const Canvas& canvas);

#endif
