// Where a frame's figure stands and how it lies, as the program draws the frame (stretched to
// 128 x 128, its first stored row at the bottom): measured the same way by stage-check, which
// compares each frame with its set, and by stage-frames, which places a picture where its set
// stands.
#ifndef STAGE_TOOLS_LIB_CHECK_FRAME_SHAPE_H
#define STAGE_TOOLS_LIB_CHECK_FRAME_SHAPE_H

#include <cstdint>
#include <string>
#include <vector>

// The figure's coarse shape over its own box: kShapeSide x kShapeSide cells, row 0 at the bottom,
// each how much of it the figure covers (0 to 1). Being over the box, it is the same for a
// figure wherever it stands and however large the frame is.
const int kShapeSide = 16;
using ShapeMap = std::vector<float>;

struct FrameShape {
    bool alpha = false;       // 32-bit
    bool clearPixels = false; // some pixel of alpha below 128: the figure is the opaque pixels
    // The figure: the opaque pixels, or in a frame without clear pixels, those that differ from
    // the colour of its corners. In drawn pixels, x from the left, y from the bottom edge.
    bool figure = false;      // false: nothing stands out
    double left = 0, right = 0, feet = 0, top = 0;   // its box: feet is its lowest drawn row
    double middleX = 0;       // the column that has half the figure's pixels on each side
    double CentreX() const { return middleX; }
    double Width() const { return right - left; }
    double Height() const { return top - feet; }
    ShapeMap shape;           // over the box
};

// Where a pixel counts as opaque: the half-covered edge pixels an editor's smoothing leaves
// count, a faint shadow under the feet does not.
const uint8_t kFigureAlpha = 128;
// In a frame without clear pixels, how far (the sum over red, green and blue) a pixel's colour
// lies from its corners' before it counts as the figure's.
const int kBackgroundDifference = 48;

// Measures width x height pixels of bytesPerPixel (3 or 4, alpha last), rows from the bottom
// when bottomFirst (the program's decode), else from the top (a picture as read).
FrameShape MeasureFrame(const uint8_t* pixels, int width, int height, int bytesPerPixel, bool bottomFirst);

// The same shape turned upside down, left to right, or both.
ShapeMap Flipped(const ShapeMap& m, bool upsideDown, bool mirrored);
// How far apart two shapes are: the sum of the cells' differences.
float ShapeDistance(const ShapeMap& a, const ShapeMap& b);

// The frame file at path as the program decodes it, measured; loaded false when it does not load.
FrameShape MeasureFrameFile(const std::string& path, bool& loaded);

// Where a set's frames stand: the median of their figures' centres, feet lines and sizes, over
// the frames with clear pixels (a frame without any has no figure to go by). In drawn pixels.
struct SetPlace {
    bool known = false;
    int frames = 0;           // the frames it is taken from
    double centreX = 0, feet = 0, width = 0, height = 0;
};
SetPlace PlaceOf(const std::vector<const FrameShape*>& frames);

// How far a figure stands from its set's place, in drawn pixels (x to the right, y up), and
// whether that is further than the frames of a set stray as it animates: a fifth of the set's
// figure width (6 px at least) across, a 25th of its height (3 px at least) up or down.
struct Offset {
    double dx = 0, dy = 0;
    bool off = false;
};
Offset OffPlace(const FrameShape& f, const SetPlace& p);

#endif
