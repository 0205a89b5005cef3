// TGA of every kind (run-length encoded, colour-mapped, grey, either origin, 15 to 32 bits), BMP
// and JPEG through the stb_image header. stb_image honours the TGA origin bit, so a picture
// comes out top row first whichever way its file stores the rows.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <cstring>

#include "tools/frames/picture.h"

namespace {

// stb_image reads a cut TGA as if zeros followed; an uncompressed one (types 1 to 3) is held to
// the length its header declares: ID field, colour map and pixels. Empty when the length is
// right or the file is no such TGA.
std::string CutTga(const std::vector<uint8_t>& b, int width, int height) {
    if (b.size() < 18 || (b[0] == 'B' && b[1] == 'M') || (b[0] == 0xff && b[1] == 0xd8)) return "";
    const unsigned type = b[2];
    if (type < 1 || type > 3) return "";
    const uint64_t mapBytes = b[1] == 1 ? (b[5] + 256u * b[6]) * ((b[7] + 7u) / 8) : 0;
    const uint64_t need = 18 + b[0] + mapBytes + static_cast<uint64_t>(width) * height * ((b[16] + 7u) / 8);
    if (b.size() >= need) return "";
    return "is cut short: its header declares " + std::to_string(need) + " bytes, the file holds " +
           std::to_string(b.size());
}

}  // namespace

bool DecodeOther(const std::vector<uint8_t>& bytes, Picture& out, std::string& why) {
    const int size = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        why = "is not a picture stage-frames reads (PNG, TGA, BMP or JPEG)";
        return false;
    }
    const std::string problem = SizeProblem(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
    if (!problem.empty()) {
        why = problem;
        return false;
    }
    const std::string cut = CutTga(bytes, w, h);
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
