// Every kind of picture stage-frames reads, cut at every byte of its header and at a spread of
// points in its data: each cut is refused with its reason, and never decodes as a picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>   // after the two above: it uses size_t and FILE without declaring them

#include "tests/hostile/png_bomb.h"
#include "tools/frames/picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Fixture {
    std::string name;
    Bytes bytes;
    size_t header;      // the bytes before the pixel data
    const char* kind;   // the word the reason names once the kind is known
};

void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// The colour of pixel (x, y): every pixel its own.
uint8_t Shade(int x, int y, int c) { return static_cast<uint8_t>(x * 37 + y * 11 + c * 71); }

Fixture Png(const char* name, int colour, int channels, bool interlaced) {
    const int w = 9, h = 7;
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) raw += static_cast<char>(colour == 3 ? (x + y) % 4 : Shade(x, y, c));
    }
    if (interlaced) {
        // Adam7 of 9 × 7: the passes' rows, each with its filter byte, in pass order.
        raw.clear();
        const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
        const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int p = 0; p < 7; ++p) {
            if (x0[p] >= w) continue;
            for (int y = y0[p]; y < h; y += dy[p]) {
                raw += '\0';
                for (int x = x0[p]; x < w; x += dx[p])
                    for (int c = 0; c < channels; ++c) raw += static_cast<char>(Shade(x, y, c));
            }
        }
    }
    uLongf size = compressBound(raw.size());
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    z.resize(size);
    std::string file = PngFile(IhdrBody(w, h, 8, colour, interlaced ? 1 : 0), {});
    const std::string iend = file.substr(file.size() - 12);
    file.resize(file.size() - 12);
    const size_t header = file.size();
    if (colour == 3) {
        file += PngChunk("PLTE", std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12));
        file += PngChunk("tRNS", std::string("\xff\x80", 2));
    }
    file += PngChunk("IDAT", z) + iend;
    return {name, Bytes(file.begin(), file.end()), header, "PNG"};
}

Fixture Jpeg(const char* name, bool progressive) {
    const int w = 24, h = 17;
    jpeg_compress_struct cinfo = {};
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(w * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = Shade(x, static_cast<int>(cinfo.next_scanline), c);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes bytes(out, out + size);
    free(out);
    jpeg_destroy_compress(&cinfo);
    // The header: up to the end of the first start-of-scan segment.
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at + 1] != 0xda) at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    const size_t header = at + 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    return {name, bytes, header, "JPEG"};
}

// A TGA of 7 × 5: type 1, 2, 3 or its run-length encoded 9, 10, 11, with an ID field.
Fixture Tga(const char* name, int type, int bits, bool topFirst) {
    const int w = 7, h = 5;
    const bool mapped = type % 8 == 1, grey = type % 8 == 3, rle = type >= 9;
    Bytes b = {3, static_cast<uint8_t>(mapped ? 1 : 0), static_cast<uint8_t>(type)};
    Put16(b, 0);
    Put16(b, mapped ? 16 : 0);
    b.push_back(mapped ? 24 : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, w);
    Put16(b, h);
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topFirst ? 0x20 : 0)));
    b.insert(b.end(), {'i', 'd', '!'});
    if (mapped)
        for (int i = 0; i < 16; ++i) b.insert(b.end(), {Shade(i, 0, 0), Shade(i, 0, 1), Shade(i, 0, 2)});
    const size_t header = b.size();
    const int pixelBytes = bits / 8;
    auto pixel = [&](int x, int y) {
        Bytes p;
        if (mapped || grey) p.push_back(static_cast<uint8_t>(mapped ? (x + y) % 16 : Shade(x, y, 0)));
        else
            for (int c = 0; c < pixelBytes; ++c) p.push_back(c == 3 ? 255 : Shade(x, y, c));
        return p;
    };
    for (int y = 0; y < h; ++y) {
        if (!rle) {
            for (int x = 0; x < w; ++x) {
                const Bytes p = pixel(x, y);
                b.insert(b.end(), p.begin(), p.end());
            }
            continue;
        }
        // A run of the row's first pixel three times, then the rest raw.
        const Bytes first = pixel(0, y);
        b.push_back(0x80 | 2);
        b.insert(b.end(), first.begin(), first.end());
        b.push_back(static_cast<uint8_t>(w - 3 - 1));
        for (int x = 3; x < w; ++x) {
            const Bytes p = pixel(x, y);
            b.insert(b.end(), p.begin(), p.end());
        }
    }
    return {name, b, header, "TGA"};
}

// A BMP of 5 × 3, bottom row first: 24-bit, 8-bit with a palette, or 32-bit with bit fields.
Fixture Bmp(const char* name, int bits) {
    const int w = 5, h = 3;
    const uint32_t info = bits == 32 ? 108 : 40, palette = bits == 8 ? 256 * 4 : 0;
    const uint32_t offset = 14 + info + palette, stride = (w * bits + 31) / 32 * 4;
    Bytes b = {'B', 'M'};
    Put32(b, offset + stride * h);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, info);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, bits == 32 ? 3 : 0);
    Put32(b, stride * h);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, bits == 8 ? 256 : 0);
    Put32(b, 0);
    if (bits == 32) {
        Put32(b, 0x00ff0000);
        Put32(b, 0x0000ff00);
        Put32(b, 0x000000ff);
        Put32(b, 0xff000000);
        b.resize(14 + info, 0);
    }
    for (uint32_t i = 0; i < palette / 4; ++i) b.insert(b.end(), {Shade(i, 1, 0), Shade(i, 1, 1), Shade(i, 1, 2), 0});
    for (int y = 0; y < h; ++y) {
        const size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            if (bits == 8) b.push_back(static_cast<uint8_t>(x * 7 + y));
            else
                for (int c = 0; c < bits / 8; ++c) b.push_back(c == 3 ? 255 : Shade(x, y, c));
        }
        b.resize(start + stride, 0);
    }
    return {name, b, offset, "BMP"};
}

std::vector<Fixture> Fixtures() {
    return {
        Png("PNG, RGBA", 6, 4, false),          Png("PNG, grey", 0, 1, false),
        Png("PNG, palette and tRNS", 3, 1, false), Png("PNG, RGB interlaced", 2, 3, true),
        Jpeg("JPEG, baseline", false),          Jpeg("JPEG, progressive", true),
        Tga("TGA, colour-mapped", 1, 8, false), Tga("TGA, 32-bit", 2, 32, false),
        Tga("TGA, 24-bit top row first", 2, 24, true), Tga("TGA, grey", 3, 8, false),
        Tga("TGA, RLE colour-mapped", 9, 8, false), Tga("TGA, RLE 24-bit", 10, 24, false),
        Tga("TGA, RLE 32-bit", 10, 32, true),   Tga("TGA, RLE grey", 11, 8, false),
        Bmp("BMP, 24-bit", 24),                 Bmp("BMP, 8-bit palette", 8),
        Bmp("BMP, 32-bit bit fields", 32),
    };
}

// Every byte of the header, 24 points spread over the data, and the last three bytes.
std::set<size_t> Cuts(const Fixture& f) {
    std::set<size_t> cuts;
    for (size_t n = 0; n <= f.header && n < f.bytes.size(); ++n) cuts.insert(n);
    const size_t data = f.bytes.size() - f.header;
    for (size_t i = 0; i < 24; ++i) cuts.insert(f.header + data * i / 24);
    for (size_t n = 1; n <= 3; ++n) cuts.insert(f.bytes.size() - n);
    return cuts;
}

TEST(CutPictures, EveryFormatRefusesACutAtEveryHeaderByteAndAcrossItsData) {
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        Picture whole;
        std::string why;
        ASSERT_TRUE(DecodePicture(f.bytes, whole, why)) << why;
        ASSERT_GT(whole.width, 0);
        for (size_t n : Cuts(f)) {
            const Bytes cut(f.bytes.begin(), f.bytes.begin() + n);
            Picture p;
            why.clear();
            EXPECT_FALSE(DecodePicture(cut, p, why)) << "cut at " << n << " of " << f.bytes.size() << " decoded";
            EXPECT_FALSE(why.empty()) << "cut at " << n;
            // Once the first bytes name the kind (any TGA cut that stb_image takes for one), the
            // reason says the file is cut.
            const bool known = std::string(f.kind) == "TGA" ? why.find("is not a picture") == std::string::npos
                                                            : n >= 2 || (n == 1 && std::string(f.kind) == "PNG");
            if (n > 0 && known) {
                EXPECT_NE(why.find("cut short"), std::string::npos) << "cut at " << n << ": " << why;
            }
        }
    }
}

// The case the fault was found by: a TGA cut to 17 bytes, one short of its header.
TEST(CutPictures, ATgaOneByteShortOfItsHeaderIsCutShort) {
    Fixture f = Tga("TGA", 2, 32, false);
    f.bytes[0] = 0;   // no ID field: the header is the 18 bytes
    const Bytes cut(f.bytes.begin(), f.bytes.begin() + 17);
    Picture p;
    std::string why;
    EXPECT_FALSE(DecodePicture(cut, p, why));
    EXPECT_EQ(why, "is cut short: the TGA header ends early");
}

}  // namespace
