// Maps a frame's pixels to at most 256 palette entries. One entry is kept for "unchanged"
// whenever the frame keeps pixels of the frame before.
#include "tools/gif/gif_palette.h"

#include <libimagequant.h>

#include <algorithm>

namespace {

// Turns RGBA pixels into palette indices, with alpha 0 marking a pixel to keep. IndexPixels
// gathers the distinct drawn colours first. If they fit, the sorted list itself becomes the
// palette and no colour is altered; otherwise libimagequant reduces them. The list and the later
// search must pack colours the same way, as red, green, blue from the high byte down. The
// picture's width and height must be set beforehand, as the quantizer reads them.
uint32_t Key(const uint8_t* px) { return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2]; }

// The sorted distinct colours of the drawn pixels, or an empty list if there are more than limit.
std::vector<uint32_t> DistinctColours(const std::vector<uint8_t>& rgba, size_t limit) {
    std::vector<uint32_t> keys;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] != 0) keys.push_back(Key(&rgba[i]));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The list is also empty when no pixel is drawn, so a wholly kept frame goes to the quantizer
    // too.
    if (keys.size() > limit) keys.clear();
    return keys;
}

bool HasKept(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] == 0) return true;
    }
    return false;
}

void ExactIndices(const std::vector<uint8_t>& rgba, const std::vector<uint32_t>& colours, bool kept,
                  GifPicture& pic) {
    pic.palette.clear();
    for (uint32_t c : colours) pic.palette.insert(pic.palette.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    // The transparent entry follows the colours: with 200 of them it is index 200. Its black is
    // never shown.
    pic.transparent = kept ? static_cast<int>(colours.size()) : -1;
    if (kept) pic.palette.insert(pic.palette.end(), {0, 0, 0});
    pic.indices.resize(rgba.size() / 4);
    for (size_t i = 0; i < pic.indices.size(); ++i) {
        const uint8_t* px = &rgba[i * 4];
        if (px[3] == 0) {
            pic.indices[i] = static_cast<uint8_t>(pic.transparent);
        } else {
            // Every drawn colour is in the list, so the search lands on an exact match.
            auto at = std::lower_bound(colours.begin(), colours.end(), Key(px));
            pic.indices[i] = static_cast<uint8_t>(at - colours.begin());
        }
    }
}

bool QuantizedIndices(const std::vector<uint8_t>& rgba, bool kept, GifPicture& pic) {
    liq_attr* attr = liq_attr_create();
    if (attr == nullptr) return false;
    liq_set_max_colors(attr, 256);
    liq_set_last_index_transparent(attr, 1);
    liq_image* img = liq_image_create_rgba(attr, rgba.data(), pic.width, pic.height, 0);
    liq_result* res = nullptr;
    bool ok = img != nullptr && liq_image_quantize(img, attr, &res) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(res, 0.0f);  // dithering noise would change every frame
        pic.indices.resize(rgba.size() / 4);
        ok = liq_write_remapped_image(res, img, pic.indices.data(), pic.indices.size()) == LIQ_OK;
    }
    if (ok) {
        // Read after remapping, which may still adjust the palette.
        const liq_palette* pal = liq_get_palette(res);
        pic.palette.clear();
        pic.transparent = -1;
        for (unsigned i = 0; i < pal->count; ++i) {
            pic.palette.insert(pic.palette.end(), {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b});
            if (kept && pal->entries[i].a == 0) pic.transparent = static_cast<int>(i);
        }
    }
    // Failures after the attributes exist also come through here; whatever was not created is
    // still null.
    if (res != nullptr) liq_result_destroy(res);
    if (img != nullptr) liq_image_destroy(img);
    liq_attr_destroy(attr);
    return ok;
}

}  // namespace

bool IndexPixels(const std::vector<uint8_t>& rgba, GifPicture& picture) {
    bool kept = HasKept(rgba);
    // A kept pixel costs one entry, so 255 colours plus the transparent one still fit an 8-bit
    // index.
    std::vector<uint32_t> colours = DistinctColours(rgba, kept ? 255 : 256);
    if (colours.empty()) return QuantizedIndices(rgba, kept, picture);
    ExactIndices(rgba, colours, kept, picture);
    return true;
}
