// Choosing, for the pixels of a picture that the screen already shows, between their own palette
// entry and the transparent one so that giflib's LZW coder finds longer strings: the choice
// follows the coder's own string table as it will be built, pixel by pixel.
#ifndef STAGE_TOOLS_LIB_GIF_GIF_RUNS_H
#define STAGE_TOOLS_LIB_GIF_GIF_RUNS_H

#include <cstdint>
#include <vector>

// The picture's palette entries as coded. indices: what each pixel shows; same: empty, or 1
// where the screen shows that entry already, so the pixel may be coded transparent instead
// (both look the same); transparent: that entry, or -1 for none. codeBits: the coder's pixel
// size (the palette's bits, at least 2). near: null, or the entries a pixel may show instead of
// its own where that lengthens a string; loose: null (every pixel not the same) or 1 where a
// pixel may (never one the screen shows already). Without a free choice out is indices.
struct NearEntries;
void ChooseRunIndices(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& same, int transparent,
                      int codeBits, std::vector<uint8_t>& out, const NearEntries* near = nullptr,
                      const std::vector<uint8_t>* loose = nullptr);

// For each palette entry, the other entries (the transparent one never) whose colour is within
// bound of it, as the sum of the three channels' differences, nearest first; none for bound 0.
struct NearEntries {
    std::vector<std::vector<uint8_t>> of;
};
// rgb: red, green, blue per entry.
NearEntries MakeNearEntries(const std::vector<uint8_t>& rgb, int transparent, int bound);

#endif
