// The one frame file layout the program reads, written from 128 x 128 RGBA pixels: shared by
// stage-frames and the generator of the shipped frames.
#ifndef STAGE_TOOLS_LIB_OUT_FRAME_TGA_H
#define STAGE_TOOLS_LIB_OUT_FRAME_TGA_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/character.h"

// The side of every frame: the characters draw their frames at DRAWN_SIZE x DRAWN_SIZE.
const int kFrameSide = DRAWN_SIZE;

// rgba: kFrameSide x kFrameSide pixels, top row first, straight alpha. The file: type 2, no
// image ID, no colour map, origin 0, 0, 32 bits with 8 alpha bits (descriptor 8), bottom row
// first, blue-green-red-alpha.
std::vector<uint8_t> FrameTgaBytes(const uint8_t* rgba);

#endif
