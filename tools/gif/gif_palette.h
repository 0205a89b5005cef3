// Palettes for GIF frames: exact when the colours fit, libimagequant when they do not.
#ifndef STAGE_GIF_GIF_PALETTE_H
#define STAGE_GIF_GIF_PALETTE_H

#include <cstdint>
#include <vector>

#include "tools/gif/gif_movie.h"

// rgba: picture.width * picture.height pixels; alpha 0 marks a pixel kept from the frame
// before (it gets the transparent index), any other alpha a pixel to draw with its colour.
// Fills picture.indices, picture.palette and picture.transparent; false if quantizing failed.
bool IndexPixels(const std::vector<uint8_t>& rgba, GifPicture& picture);

#endif
