// Writes frames as the program reads them (tools/lib/out/frame_tga.h), the test image
// as PNG through libpng, and the script files as plain text with LF line ends.
#include "tools/assetgen/writers.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/lib/out/folders.h"
#include "tools/lib/out/frame_tga.h"

namespace {

// Puts pictures and text on disk by one path: each Write function turns its input into a byte
// vector and hands it to WriteBytes, which makes the folders and writes the file. For PNG,
// EncodePng points libpng at these two callbacks instead of a FILE. The vector travels as libpng's
// io pointer and grows with each chunk, so nothing reaches the disk before the whole picture is
// encoded.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

}  // namespace

bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string why;
    if (!MakeFoldersFor(path, why)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands before ok so that the file is closed even after a short write; its result
    // counts because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

bool WriteTga(const std::string& path, const Bitmap& img) { return WriteBytes(path, FrameTgaBytes(img.rgba.data())); }

std::vector<unsigned char> EncodePng(int width, int height, const uint8_t* rgba) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by a longjmp back to here, so a failure in the calls below frees both
    // structs and yields an empty vector.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The cast to size_t keeps the offset from overflowing int; with width 128, row 2 starts
        // at byte 1024.
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WriteRgbaPng(const std::string& path, const Bitmap& img) {
    std::vector<unsigned char> bytes = EncodePng(IMAGE_SIZE, IMAGE_SIZE, img.rgba.data());
    return !bytes.empty() && WriteBytes(path, bytes);
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}
