// The test image's check: a walk over the PNG's chunks, the declared size checked against the
// bounds, and one counting inflate of the image data.
#include "gfx/png_check.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/regular_file.h"
#include "platform/inflate.h"

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Big32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsType(const unsigned char* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

// Samples per pixel for a colour type the decoder takes (grey, RGB, palette, grey and alpha,
// RGBA), 0 for any other.
int Samples(unsigned colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int samples = 0;
};

PngRefusal ReadHeader(const unsigned char* d, Header& h) {
    h.width = Big32(d);
    h.height = Big32(d + 4);
    const unsigned depth = d[8], colour = d[9], compression = d[10], filter = d[11], interlace = d[12];
    h.samples = Samples(colour);
    if (depth != 8 || h.samples == 0 || compression != 0 || filter != 0 || interlace != 0) {
        return PngRefusal::Unsupported;
    }
    if (h.width == 0 || h.height == 0 || h.width > uint32_t(kMaxTestImageSide) ||
        h.height > uint32_t(kMaxTestImageSide)) {
        return PngRefusal::TooLarge;
    }
    return PngRefusal::None;
}

}  // namespace

PngRefusal CheckPngBytes(const unsigned char* data, size_t size) {
    if (size > kMaxTestImageFile) return PngRefusal::FileTooLarge;
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return PngRefusal::NotPng;
    }
    Header header;
    bool first = true, ended = false;
    // The image data: where it lies when it is one chunk, gathered when it is several.
    const unsigned char* single = nullptr;
    size_t singleSize = 0;
    int idatChunks = 0;
    std::vector<unsigned char> gathered;
    for (size_t at = sizeof kSignature; !ended; first = false) {
        if (size - at < 8) return PngRefusal::BadChunks;
        const uint32_t length = Big32(data + at);
        const unsigned char* type = data + at + 4;
        // The chunk's data and its 4-byte CRC must lie within the file.
        if (length > size - at - 8 || size - at - 8 - length < 4) return PngRefusal::BadChunks;
        const unsigned char* body = data + at + 8;
        if (first != IsType(type, "IHDR")) return PngRefusal::BadChunks;
        if (first) {
            if (length != 13) return PngRefusal::BadChunks;
            PngRefusal r = ReadHeader(body, header);
            if (r != PngRefusal::None) return r;
        } else if (IsType(type, "IDAT")) {
            if (++idatChunks == 1) {
                single = body;
                singleSize = length;
            } else {
                if (idatChunks == 2) gathered.assign(single, single + singleSize);
                gathered.insert(gathered.end(), body, body + length);
            }
        } else if (IsType(type, "IEND")) {
            ended = true;
        }
        at += 8 + size_t(length) + 4;
    }
    if (idatChunks == 0) return PngRefusal::BadChunks;
    const unsigned char* stream = idatChunks == 1 ? single : gathered.data();
    const size_t streamSize = idatChunks == 1 ? singleSize : gathered.size();
    // Each row is a filter byte and its samples; within the bounds this is at most about 16 MiB.
    const size_t expected = size_t(header.height) * (1 + size_t(header.width) * size_t(header.samples));
    return InflatesToExactly(stream, streamSize, expected) ? PngRefusal::None : PngRefusal::BadStream;
}

PngRefusal CheckPngFile(const char* path) {
    std::FILE* f = OpenRegularFile(path, "rb");
    if (f == nullptr) return PngRefusal::CannotOpen;
    std::vector<unsigned char> bytes;
    unsigned char piece[65536];
    size_t n = 0;
    while (bytes.size() <= kMaxTestImageFile && (n = std::fread(piece, 1, sizeof piece, f)) > 0) {
        bytes.insert(bytes.end(), piece, piece + n);
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return PngRefusal::CannotOpen;
    return CheckPngBytes(bytes.data(), bytes.size());
}
