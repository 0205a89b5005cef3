// The colours of a whole clip with how many pixel-frames show each, and the clip's one palette:
// exact when the colours fit, libimagequant's choice with nearest-colour mapping when they do not.
#ifndef STAGE_TOOLS_LIB_GIF_GIF_PALETTE_H
#define STAGE_TOOLS_LIB_GIF_GIF_PALETTE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Colours are 0x00RRGGBB keys.
inline uint32_t ColourKey(const uint8_t* rgb) {
    return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

// An open-addressing table from colour to weight (pixel-frames) and, once chosen, palette index.
struct ColourTable {
    std::vector<uint32_t> keys;     // kNoColour marks a free slot
    std::vector<uint64_t> weights;
    std::vector<uint8_t> index;
    size_t used = 0;
};

const uint32_t kNoColour = 0xFFFFFFFFu;

void AddColourWeight(ColourTable& table, uint32_t key, uint64_t weight);
// The palette index of a colour that was added; 0 for one that was not.
uint8_t PaletteIndexOf(const ColourTable& table, uint32_t key);

struct GifPalette {
    std::vector<uint8_t> rgb;   // red, green, blue per entry
    int transparent = -1;       // the entry that keeps the pixel before, or -1 for none
    bool exact = false;         // every colour of the clip is an entry
};

// Chooses the palette for every colour in the table and sets each colour's index. With
// wantTransparent one entry is kept for "unchanged" when the colours leave room for it (at most
// 255 colours, or whenever they must be quantized). False if libimagequant failed.
bool ChoosePalette(ColourTable& table, bool wantTransparent, GifPalette& palette);

#endif
