// Animated GIF output for recorded runs: frames in, one looping GIF out (giflib). The whole clip
// shares one palette, exact when it has at most 256 colours and libimagequant's otherwise, so
// frames are kept (as their changed pixels) until GifEnd chooses it and writes the file.
#ifndef STAGE_TOOLS_LIB_GIF_GIF_MOVIE_H
#define STAGE_TOOLS_LIB_GIF_GIF_MOVIE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/gif/gif_palette.h"

// A pixel that a frame changed: its offset on the screen and its new 0x00RRGGBB colour.
struct GifChange {
    uint32_t at;
    uint32_t colour;
};

// One frame as given, kept until the palette is known: what changed from the frame before, in
// screen order, packed (each change as the gap to the one before and its colour, compressed with
// zlib) so that a long clip keeps a few bytes a changed pixel at most.
struct GifFrame {
    std::vector<uint8_t> packed;
    uint32_t count = 0;              // changes packed
    int delayCs = 0;                 // hundredths of a second, with the equal frames after it
    // At GifEnd: for each change, how many frames it shows for (at most 255), compressed.
    std::vector<uint8_t> shows;
};

struct GifMovie {
    int fd = -1;                     // the temporary file beside path, written whole at GifEnd
    std::string path;                // where GifEnd renames it to
    std::string temp;                // empty when path is written through (a device, a FIFO)
    std::string error;               // why GifBegin failed
    int width = 0;
    int height = 0;
    std::vector<uint32_t> screen;    // the last frame given, RGBA as loaded (red in the low byte)
    std::vector<uint32_t> since;     // for each pixel, the frame number its colour shows from
    uint32_t given = 0;              // frames given so far
    std::vector<GifFrame> frames;
    std::vector<GifChange> changes;  // the frame being added, before it is packed
    std::vector<uint8_t> scratch;    // packing's and unpacking's own buffer
    ColourTable colours;             // every colour shown, weighed in pixel-frames
    int coders = 1;                  // giflib coders at GifEnd, side by side on threads of their own
    bool failed = false;
};

// The largest screen GifBegin takes (8192 x 8192): each frame keeps a few bytes a pixel.
const int64_t kGifMaxPixels = int64_t(1) << 26;
// giflib's coder is the slowest step at GifEnd: this many run side by side by default, on runs
// of pictures of their own; 1 codes them all on the caller's thread (a page has no threads).
// The file is the same byte for byte whatever the number.
const int kGifCoderThreads = 4;

// Creates a temporary file beside path; nothing is written into it before GifEnd, which renames
// it over path (so a failed run leaves path as it was). False (and no file) for a screen wider or
// higher than 65535 pixels or larger than kGifMaxPixels. coders: see kGifCoderThreads.
bool GifBegin(GifMovie& movie, const std::string& path, int width, int height, int coders = kGifCoderThreads);
// rgba: width * height pixels, top row first; alpha is ignored (the screen is opaque).
// A frame equal to the one before lengthens that frame instead of adding one.
void GifAddFrame(GifMovie& movie, const uint8_t* rgba, int delayCs);
// Chooses the palette, writes the whole GIF and closes the file; true when every write
// succeeded. After the first picture each holds only the box of pixels whose palette entry
// changed; the pixels in it that did not change are coded as themselves or transparent, as the
// coder finds longer strings (gif_runs.h). In a quantized clip, a changed pixel that changes
// again within two frames may be coded as a palette entry near its own for the same reason.
bool GifEnd(GifMovie& movie);
// Closes and removes the temporary file: path keeps what it held.
void GifAbandon(GifMovie& movie);

#endif
