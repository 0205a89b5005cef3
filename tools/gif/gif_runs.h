// Choosing, for the pixels of a picture that the screen already shows, between their own palette
// entry and the transparent one so that giflib's LZW coder finds longer strings: the choice
// follows the coder's own string table as it will be built, pixel by pixel.
#ifndef STAGE_GIF_GIF_RUNS_H
#define STAGE_GIF_GIF_RUNS_H

#include <cstdint>
#include <vector>

// The picture's palette entries as coded. indices: what each pixel shows; same: empty, or 1
// where the screen shows that entry already, so the pixel may be coded transparent instead
// (both look the same); transparent: that entry, or -1 for none. codeBits: the coder's pixel
// size (the palette's bits, at least 2). Without a free choice out is indices.
void ChooseRunIndices(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& same, int transparent,
                     int codeBits, std::vector<uint8_t>& out);

#endif
