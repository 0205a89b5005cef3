// Test helpers for the gfx tests: hand-made TGA files and a working-directory switch.
#include "files.h"

#include <filesystem>

namespace fs = std::filesystem;

// Builds TGA files in memory, SolidTga handing its repeated pixel to MakeTga, and switches the
// working directory for a scope. The 18-byte header stores width and height low byte first: 300
// becomes 44, 1.
Bytes MakeTga(int width, int height, int depth, const Bytes& pixels, uint8_t descriptor) {
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(static_cast<uint8_t>(width & 0xFF));
    out.push_back(static_cast<uint8_t>(width >> 8));
    out.push_back(static_cast<uint8_t>(height & 0xFF));
    out.push_back(static_cast<uint8_t>(height >> 8));
    out.push_back(static_cast<uint8_t>(depth));
    out.push_back(descriptor);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes SolidTga(int width, int height, const Bytes& pixel, uint8_t descriptor) {
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    return MakeTga(width, height, static_cast<int>(pixel.size()) * 8, pixels, descriptor);
}

ChangeDir::ChangeDir(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(dir);
}

ChangeDir::~ChangeDir() {
    std::error_code ignored;
    // The error_code overload reports a failed switch back instead of throwing, since an exception
    // leaving a destructor would end the program.
    fs::current_path(previous_, ignored);
}
