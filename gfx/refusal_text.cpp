// The refusals' texts, by their enums' order, with the bounds the decode and the check use; the
// static_asserts fail when a reason is added to an enum without its text.
#include "gfx/refusal_text.h"

#include <cstdio>
#include <iterator>

namespace {

// A text, with %ld standing for n wherever a bound is named.
struct RefusalText {
    const char* text;
    long n;
};

const RefusalText kTgaTexts[] = {
    {"", 0},                                            // None
    {"cannot be opened", 0},                            // CannotOpen
    {"its header is cut short", 0},                     // ShortHeader
    {"it is not an uncompressed true-colour TGA", 0},   // HeaderBlock
    {"its width or height is 0", 0},                    // ZeroSize
    {"its depth is neither 24 nor 32 bits", 0},         // Depth
    {"its width or height is over %ld", kMaxFrameSide}, // TooLarge
    {"there is no memory for it", 0},                   // NoMemory
    {"its pixels are cut short", 0},                    // ShortPixels
};
static_assert(static_cast<int>(std::size(kTgaTexts)) == kTgaRefusalCount,
              "one text per TgaRefusal, in its order");

const RefusalText kPngTexts[] = {
    {"", 0},                                                         // None
    {"cannot be opened", 0},                                         // CannotOpen
    {"it is larger than %ld MiB", long(kMaxTestImageFile >> 20)},    // FileTooLarge
    {"it is not a PNG", 0},                                          // NotPng
    {"its chunks are broken", 0},                                    // BadChunks
    {"it is a PNG the program does not read", 0},                    // Unsupported
    {"it is larger than %ld x %ld", kMaxTestImageSide},              // TooLarge
    {"its compressed data is broken", 0},                            // BadStream
};
static_assert(static_cast<int>(std::size(kPngTexts)) == kPngRefusalCount,
              "one text per PngRefusal, in its order");

template <size_t N>
std::string TextOf(const RefusalText (&texts)[N], int why) {
    if (why < 0 || static_cast<size_t>(why) >= N) return "";
    char text[128];
    std::snprintf(text, sizeof text, texts[why].text, texts[why].n, texts[why].n);
    return text;
}

}  // namespace

std::string TgaRefusalText(TgaRefusal why) { return TextOf(kTgaTexts, static_cast<int>(why)); }
std::string PngRefusalText(PngRefusal why) { return TextOf(kPngTexts, static_cast<int>(why)); }
