// Decodes a whole GIF through giflib and composes its pictures on the screen.
#include "tools/lib/gif/gif_decode.h"

#include <gif_lib.h>

#include <cstring>

// The whole file is read first, then each picture is painted over one RGB screen that starts
// black, and a copy of that screen is kept after each. On success screens, delays and transparent
// share one index per picture, which PictureOfEachHundredth uses to lay the delays out as a
// timeline. On false, out may hold the pictures decoded so far.
bool DecodeGif(const std::string& path, DecodedGif& out) {
    out = DecodedGif();
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    if (DGifSlurp(gif) != GIF_OK || gif->SWidth <= 0 || gif->SHeight <= 0) {
        DGifCloseFile(gif, &error);
        return false;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    std::vector<uint8_t> screen(static_cast<size_t>(out.width) * out.height * 3, 0);
    bool ok = true;
    for (int i = 0; i < gif->ImageCount && ok; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb = {};
        // Zero is a real palette entry, so a zeroed block alone would make entry 0 transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        out.delays.push_back(gcb.DelayTime);
        out.transparent.push_back(gcb.TransparentColor);
        for (int e = 0; e < img.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = img.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
                out.loops = true;
            }
        }
        // A picture's own colour table goes before the global one; with neither, decoding fails.
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = img.ImageDesc;
        // The pixel loop writes without bounds checks, so the box must lie wholly on the screen.
        if (map == nullptr || d.Left < 0 || d.Top < 0 || d.Left + d.Width > out.width ||
            d.Top + d.Height > out.height) {
            ok = false;
            break;
        }
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                // On a screen 10 wide, a box at left 3, top 2 starts at byte (2 * 10 + 3) * 3 =
                // 69.
                uint8_t* px = &screen[(static_cast<size_t>(d.Top + y) * out.width + d.Left + x) * 3];
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
            }
        }
        out.screens.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return ok;
}

std::vector<int> PictureOfEachHundredth(const DecodedGif& gif) {
    std::vector<int> shown;
    // Delays 3, 0, 2 give 0 0 0 2 2: a picture without delay never appears.
    for (size_t i = 0; i < gif.delays.size(); ++i) shown.insert(shown.end(), gif.delays[i], static_cast<int>(i));
    return shown;
}
