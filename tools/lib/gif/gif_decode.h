// Reads a GIF back into the screens it shows (giflib): what the tests and the benchmark compare
// with the frames that were given.
#ifndef STAGE_TOOLS_LIB_GIF_GIF_DECODE_H
#define STAGE_TOOLS_LIB_GIF_GIF_DECODE_H

#include <cstdint>
#include <string>
#include <vector>

struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> screens;  // RGB, top row first, after each picture
    std::vector<int> delays;                    // hundredths of a second, per picture
    std::vector<int> transparent;               // per picture, -1 for none
    bool loops = false;                         // has the loop-forever extension
};

// False when the file cannot be read as a GIF. Pictures are drawn as the disposal "do not
// dispose" keeps them, transparent pixels leaving the screen as it was.
bool DecodeGif(const std::string& path, DecodedGif& out);

// The screen shown during each hundredth of a second of a picture sequence, as the index of the
// picture: how frames given with delays compare with a decode.
std::vector<int> PictureOfEachHundredth(const DecodedGif& gif);

#endif
