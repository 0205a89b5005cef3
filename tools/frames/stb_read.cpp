// TGA of every kind (run-length encoded, colour-mapped, grey, either origin, 15 to 32 bits) and
// BMP through the stb_image header (its JPEG decoder is left out: libjpeg reads JPEG). stb_image honours the TGA origin bit, so a picture
// comes out top row first whichever way its file stores the rows.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "tools/frames/picture.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string Cut(uint64_t need, size_t have) {
    return "is cut short: its header declares " + std::to_string(need) + " bytes, the file holds " +
           std::to_string(have);
}

// A TGA's length against what its header declares: ID field, colour map and pixels, the pixels
// of a run-length encoded one counted packet by packet.
std::string CutTga(const std::vector<uint8_t>& b, int width, int height) {
    const unsigned type = b[2], pixelBytes = (b[16] + 7u) / 8;
    const uint64_t mapBytes = b[1] == 1 ? (b[5] + 256u * b[6]) * ((b[7] + 7u) / 8) : 0;
    uint64_t at = 18 + b[0] + mapBytes;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (type >= 1 && type <= 3) {
        const uint64_t need = at + pixels * pixelBytes;
        return b.size() >= need ? "" : Cut(need, b.size());
    }
    for (uint64_t done = 0; done < pixels;) {
        if (at >= b.size()) return "is cut short: its run-length encoded pixels end early";
        const unsigned packet = b[at++], n = (packet & 0x7f) + 1;
        at += packet & 0x80 ? pixelBytes : static_cast<uint64_t>(n) * pixelBytes;
        done += n;
    }
    return at <= b.size() ? "" : "is cut short: its run-length encoded pixels end early";
}

// stb_image reads a cut file as if zeros followed. Each kind is held to the length it declares:
// a TGA to its header and packets, an uncompressed BMP to its rows.
// Empty when the file is whole.
std::string CutFile(const std::vector<uint8_t>& b, int width, int height) {
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
        if (b.size() < 54) return "is cut short: the BMP header ends early";
        const unsigned bits = b[28] | (b[29] << 8), compression = static_cast<unsigned>(U32(b, 30));
        if (compression != 0 && compression != 3 && compression != 6) return "";
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        const uint64_t need = U32(b, 10) + stride * height;
        return b.size() >= need ? "" : Cut(need, b.size());
    }
    // Anything else stb_image took for a picture is a TGA, whose header is 18 bytes.
    return b.size() >= 18 ? CutTga(b, width, height) : "is cut short: the TGA header ends early";
}

}  // namespace

// A BMP cut inside its headers (the 14-byte file header and the info header whose size it
// gives, at least 12 bytes): empty when they are whole or the bytes are no BMP.
std::string CutBmpHeader(const std::vector<uint8_t>& b) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return "";
    if (b.size() < 18) return "is cut short: the BMP header ends early";
    const uint64_t info = U32(b, 14);
    return b.size() < 14 + std::max<uint64_t>(info, 12) ? "is cut short: the BMP header ends early" : "";
}

bool DecodeOther(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels) {
    const int size = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    why = CutBmpHeader(bytes);
    if (!why.empty()) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        why = "is not a picture stage-frames reads (PNG, JPEG, TGA or BMP)";
        return false;
    }
    const std::string problem = SizeProblem(static_cast<uint64_t>(w), static_cast<uint64_t>(h), maxPixels);
    if (!problem.empty()) {
        why = problem;
        return false;
    }
    const std::string cut = CutFile(bytes, w, h);
    if (!cut.empty()) {
        why = cut;
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        why = std::string("cannot be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}
