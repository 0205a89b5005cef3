// The giflib side of the GIF writer: the whole file coded in memory, its pictures split among a
// few threads, each with a coder of its own, and the parts joined.
#ifndef STAGE_TOOLS_LIB_GIF_GIF_ENCODE_H
#define STAGE_TOOLS_LIB_GIF_GIF_ENCODE_H

#include <cstdint>
#include <vector>

#include "tools/lib/gif/gif_palette.h"

// One picture: a box of palette indices shown for delayCs hundredths of a second.
struct GifPicture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // width * height, top row first
    // Empty, or width * height: 1 where the screen already shows that entry, so the coder may
    // code the pixel as the palette's transparent entry where that makes its strings longer.
    std::vector<uint8_t> same;
    // Empty, or width * height: 1 where the pixel may be coded as a near entry (see EncodeGif).
    std::vector<uint8_t> loose;
    int delayCs = 0;
};

// The whole GIF: header, the screen with the palette as its global colour table, the
// loop-forever extension, the pictures (each with its delay and the palette's transparent entry)
// and the trailer. A delay past the format's 65535 hundredths goes on in one-pixel pictures that
// change nothing. threads: at most this many coders at once. nearBound: with a palette that is
// not exact, a loose pixel may be coded as another entry within this distance of its own (the sum of
// the channels' differences, NearEntries) where that lengthens the coder's strings; 0 for none.
// False if giflib failed.
bool EncodeGif(int width, int height, const GifPalette& palette, const std::vector<GifPicture>& pictures,
               int threads, std::vector<uint8_t>& out, int nearBound = 0);
// A run of the pictures of such a GIF, for a clip coded a few pictures at a time: with head, the
// header, screen, colour table and loop extension first; with trailer, the trailer last. The runs
// of one clip, the first with head and the last with trailer, joined are EncodeGif's file.
bool EncodeGifRun(int width, int height, const GifPalette& palette, const std::vector<GifPicture>& pictures,
                  int threads, bool head, bool trailer, std::vector<uint8_t>& out, int nearBound = 0);

#endif
