// PNG output through libpng, tuned for speed: a run may write thousands of frames.
#include "tools/lib/recording/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/lib/out/output_file.h"

namespace {

// libpng reports errors by longjmp; everything that needs freeing lives outside this frame.
bool Encode(FILE* f, const uint8_t* rgb, int width, int height, png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WriteFramePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    // One buffer for every frame of a run: a fresh megabyte per frame fragments the heap.
    static std::vector<uint8_t> rgb;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    OutputFile file;
    if (!OpenOutput(file, path, "wb")) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        AbandonOutput(file);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = info != nullptr && Encode(file.f, rgb.data(), width, height, png, info);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return CommitOutput(file, ok);
}
