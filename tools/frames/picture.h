// A picture as stage-frames handles it: 8-bit RGBA with straight alpha, top row first, and the
// readers that make one from a PNG (libpng) or a TGA, BMP or JPEG (stb_image).
#ifndef STAGE_TOOLS_FRAMES_PICTURE_H
#define STAGE_TOOLS_FRAMES_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // width x height x 4, top row first
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The largest picture read: a sheet of all frames side by side fits well inside it, and a
// decode never reserves more than 256 MiB.
const int kMaxSide = 16384;
const uint64_t kMaxPixels = 64ull << 20;

// Reads the file at path. On failure, why says what is wrong in a few words ("is cut short", ...)
// and the result is false.
bool ReadPicture(const std::string& path, Picture& out, std::string& why);
// The same on bytes already read; the readers behind ReadPicture.
bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out, std::string& why);
bool DecodeOther(const std::vector<uint8_t>& bytes, Picture& out, std::string& why);

// The whole file into bytes; false (why set) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
// "is 4096 × 4096 pixels, more than ..." when a size is past the limits above, else "".
std::string SizeProblem(uint64_t width, uint64_t height);

#endif
