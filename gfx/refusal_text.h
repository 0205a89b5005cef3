// Why the program refuses a frame file or the test image, as the end of a sentence ("... is
// refused (its header is cut short)"): one text per TgaRefusal and PngRefusal, for the page.
#ifndef STAGE_GFX_REFUSAL_TEXT_H
#define STAGE_GFX_REFUSAL_TEXT_H

#include <string>

#include "gfx/png_check.h"
#include "gfx/tga_decode.h"

// The number of reasons, None included: the codes run from 0 to the count less 1. The last
// reason of each enum is named here and nowhere else.
const int kTgaRefusalCount = static_cast<int>(TgaRefusal::ShortPixels) + 1;
const int kPngRefusalCount = static_cast<int>(PngRefusal::BadStream) + 1;

// "" for None and for a value outside the enum; every reason has a text of its own.
std::string TgaRefusalText(TgaRefusal why);
std::string PngRefusalText(PngRefusal why);

#endif
