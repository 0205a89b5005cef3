// The giflib side of the GIF writer: the screen with its global palette, the loop-forever
// extension, and one picture (box, delay, transparent entry) at a time.
#ifndef STAGE_GIF_GIF_ENCODE_H
#define STAGE_GIF_GIF_ENCODE_H

#include <cstdint>
#include <vector>

#include "tools/gif/gif_palette.h"

struct GifFileType;

// One picture: a box of palette indices shown for delayCs hundredths of a second.
struct GifPicture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // width * height, top row first
    int delayCs = 0;
};

// Bits per palette index as the file codes it: the palette's size rounded up to a power of two.
int PaletteBits(const GifPalette& palette);
// The logical screen with the palette as its global colour table, then the loop extension.
bool WriteGifScreen(GifFileType* gif, int width, int height, const GifPalette& palette);
// A delay past the format's 65535 hundredths goes on in one-pixel pictures that change nothing.
bool WriteGifPicture(GifFileType* gif, const GifPicture& picture, int transparent);

#endif
