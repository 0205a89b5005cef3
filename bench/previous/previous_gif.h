// The GIF writer as it was before the whole-clip palette: a palette per picture (exact when the
// picture's box has at most 255 colours, libimagequant's otherwise), kept so that the benchmark
// can set the two side by side.
#ifndef STAGE_BENCH_PREVIOUS_GIF_H
#define STAGE_BENCH_PREVIOUS_GIF_H

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace previous {

// One encoded frame, held back until the next one shows whether it only lengthens this one.
struct GifPicture {
    int left;
    int top;
    int width;
    int height;
    std::vector<uint8_t> indices;   // width * height palette indices, top row first
    std::vector<uint8_t> palette;   // red, green, blue per entry
    int transparent;                // index kept from the frame before, or -1
    int delayCs;                    // hundredths of a second
};

struct GifMovie {
    GifFileType* file;
    int width;
    int height;
    std::vector<uint8_t> previous;  // the last frame given, RGBA
    bool pending;
    GifPicture held;
    bool failed;
};

// Creates the file and writes the screen and the loop-forever extension.
bool GifBegin(GifMovie& movie, const std::string& path, int width, int height);
// rgba: width * height pixels, top row first; alpha is ignored (the screen is opaque).
// A frame equal to the one before lengthens that frame instead of adding one.
void GifAddFrame(GifMovie& movie, const uint8_t* rgba, int delayCs);
// Writes the last frame and closes the file; true when every write succeeded.
bool GifEnd(GifMovie& movie);

}  // namespace previous

#endif
