// Chooses what a picture stores for the pixels it keeps from the picture before: either the
// transparent entry or the entry already on screen shows the same, so each is chosen to continue
// the string giflib's LZW coder is building, which makes the picture smaller.
#ifndef STAGE_GIF_GIF_KEPT_H
#define STAGE_GIF_GIF_KEPT_H

#include <cstdint>
#include <vector>

// indices: the picture, with `transparent` at every kept pixel; onScreen: the entries shown under
// the picture's pixels, in the same order. bitsPerPixel: of the palette, as giflib codes it.
// Kept pixels become `transparent` or their onScreen entry; the others stay as they are.
void ChooseKeptPixels(std::vector<uint8_t>& indices, const std::vector<uint8_t>& onScreen, int transparent,
                      int bitsPerPixel);

#endif
