// Test helpers for the gfx tests: temporary folders and hand-made TGA files.
#include "files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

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

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "stage-gfx-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    fs::path full = fs::path(path_) / name;
    fs::create_directories(full.parent_path());
    std::FILE* f = std::fopen(full.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + full.string());
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return full.string();
}

ChangeDir::ChangeDir(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(dir);
}

ChangeDir::~ChangeDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}
