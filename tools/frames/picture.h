// A picture as stage-frames handles it: 8-bit RGBA with straight alpha, top row first, and the
// readers that make one from a PNG (libpng), a JPEG (libjpeg) or a TGA or BMP (stb_image).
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

// The largest picture read: 16384 pixels a side and 4096 × 4096 pixels in all, so a sheet of
// all frames side by side fits well inside it and a decode never reserves more than 64 MiB.
const int kMaxSide = 16384;
const uint64_t kMaxPixels = 4096ull * 4096;

// Reads the file at path. On failure, why says what is wrong in a few words ("is cut short", ...)
// and the result is false.
bool ReadPicture(const std::string& path, Picture& out, std::string& why);
// The same on bytes already read; the readers behind ReadPicture. maxPixels lowers the limit
// on the pixels in all (the fuzz target keeps each input's work small with it).
bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels = kMaxPixels);
bool DecodeJpeg(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels = kMaxPixels);
bool DecodeOther(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels = kMaxPixels);
// The reader for the bytes, by their first bytes: PNG, JPEG, else TGA or BMP.
bool DecodePicture(const std::vector<uint8_t>& bytes, Picture& out, std::string& why,
                   uint64_t maxPixels = kMaxPixels);

// The whole file into bytes; false (why set) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
// "is 4096 × 4096 pixels, more than ..." when a size is past the limits above, else "".
std::string SizeProblem(uint64_t width, uint64_t height, uint64_t maxPixels = kMaxPixels);

#endif
