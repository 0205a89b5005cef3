// Fuzz target: arbitrary bytes through stage-frames' readers: as a picture (libpng for PNG,
// libjpeg for JPEG, stb_image for TGA and BMP, with the length checks that refuse cut files) and as the JSON of a
// small sheet. Each read either gives a picture within the size limits or a reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/frames/picture.h"
#include "tools/frames/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Picture pic;
    std::string why;
    // A small input may declare a large picture: the limit is lowered so no input takes long.
    const uint64_t kFuzzPixels = 256 * 256;
    const bool ok = DecodePicture(bytes, pic, why, kFuzzPixels);
    if (ok && (pic.width < 1 || pic.height < 1 || static_cast<uint64_t>(pic.width) * pic.height > kFuzzPixels ||
               pic.rgba.size() != static_cast<size_t>(pic.width) * pic.height * 4))
        std::abort();
    if (!ok && why.empty()) std::abort();
    // The same bytes as the JSON beside a 256 x 128 sheet.
    static const Picture sheet = [] {
        Picture s;
        s.width = 256;
        s.height = 128;
        s.rgba.assign(256 * 128 * 4, 7);
        return s;
    }();
    std::vector<Piece> pieces;
    std::vector<std::string> errors;
    CutJson(sheet, "sheet.png", "sheet.json", std::string(data, data + size), pieces, errors);
    for (const Piece& p : pieces)
        if (p.slot < 1 || p.slot > 27 || p.picture.rgba.size() != static_cast<size_t>(p.picture.width) * p.picture.height * 4)
            std::abort();
    return 0;
}
