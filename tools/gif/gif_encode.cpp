// Writes the GIF's blocks through giflib: screen, global palette, loop extension, pictures.
#include "tools/gif/gif_encode.h"

#include <gif_lib.h>

#include <algorithm>

namespace {

// Writes a GIF's blocks to an already open giflib handle. WriteGifScreen comes first, because it
// puts out the global palette that every picture's indices refer to. WriteGifPicture then follows
// for each picture in display order. Both stop at the first giflib call that fails and return
// false, leaving the handle for the caller to close.
const int kMaxDelayCs = 65535;

bool WriteControl(GifFileType* gif, int delayCs, int transparent) {
    GraphicsControlBlock gcb = {};
    // Each box stays on screen, so a later one need cover only what changed.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = transparent < 0 ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
}

bool WriteBox(GifFileType* gif, int left, int top, int width, int height, const uint8_t* indices, int delayCs,
              int transparent) {
    // A copy, because EGifPutLine takes a writable buffer. The control block must come before the
    // image it applies to.
    std::vector<GifPixelType> line(indices, indices + static_cast<size_t>(width) * height);
    return WriteControl(gif, delayCs, transparent) &&
           EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_OK &&
           EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
}

bool WriteLoopForever(GifFileType* gif) {
    static const GifByteType app[] = "NETSCAPE2.0";
    GifByteType loop[3] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, app) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

// 5 entries give 3 bits, 256 give 8; none or one still gives 1.
int PaletteBits(const GifPalette& palette) {
    int entries = static_cast<int>(palette.rgb.size() / 3);
    int bits = 1;
    while ((1 << bits) < entries) bits += 1;
    return bits;
}

bool WriteGifScreen(GifFileType* gif, int width, int height, const GifPalette& palette) {
    int entries = static_cast<int>(palette.rgb.size() / 3);
    int size = 1 << PaletteBits(palette);
    // giflib wants a power of two: 5 entries get 8 slots, the last three left black.
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) return false;
    for (int i = 0; i < entries; ++i) {
        map->Colors[i] = {palette.rgb[i * 3], palette.rgb[i * 3 + 1], palette.rgb[i * 3 + 2]};
    }
    // Set before the screen descriptor, which writes the version into the header.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK && WriteLoopForever(gif);
    // giflib keeps its own copy of the map, so this one goes on success and failure alike.
    GifFreeMapObject(map);
    return ok;
}

bool WriteGifPicture(GifFileType* gif, const GifPicture& p, int transparent) {
    // A delay of 150000 becomes the box at 65535, then single pixels at 65535 and 18930.
    int delay = std::max(p.delayCs, 0);
    if (!WriteBox(gif, p.left, p.top, p.width, p.height, p.indices.data(), std::min(delay, kMaxDelayCs),
                  transparent)) {
        return false;
    }
    // The picture's first pixel is what the screen shows there now (or transparent).
    for (delay -= kMaxDelayCs; delay > 0; delay -= kMaxDelayCs) {
        if (!WriteBox(gif, p.left, p.top, 1, 1, p.indices.data(), std::min(delay, kMaxDelayCs), transparent)) {
            return false;
        }
    }
    return true;
}
