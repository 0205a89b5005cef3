// The clip's colour table and its one palette. Quantizing weighs each colour by how many pixels
// of how many frames show it, so the palette fits what is on screen longest; every colour then
// gets the palette entry nearest to it (no dithering: its noise would change every frame).
#include "tools/lib/gif/gif_palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <climits>

namespace {

// Linear probing: gives the slot that holds key, or else the free slot where it belongs. The mask
// works only for a power-of-two size, and the loop ends only because AddColourWeight keeps at
// least half the slots free. The table must not be empty.
size_t Slot(const ColourTable& table, uint32_t key) {
    size_t mask = table.keys.size() - 1;
    uint32_t h = key * 0x9E3779B1u;  // the high bits, folded down, so no channel is left out
    size_t i = (h ^ (h >> 16)) & mask;
    while (table.keys[i] != key && table.keys[i] != kNoColour) i = (i + 1) & mask;
    return i;
}

// Starts at 1024 slots and then doubles, so the size stays a power of two. Each colour is placed
// anew, because its slot depends on the mask.
void Grow(ColourTable& table) {
    ColourTable bigger;
    size_t size = table.keys.empty() ? 1024 : table.keys.size() * 2;
    bigger.keys.assign(size, kNoColour);
    bigger.weights.assign(size, 0);
    bigger.index.assign(size, 0);
    for (size_t i = 0; i < table.keys.size(); ++i) {
        if (table.keys[i] == kNoColour) continue;
        size_t s = Slot(bigger, table.keys[i]);
        bigger.keys[s] = table.keys[i];
        bigger.weights[s] = table.weights[i];
        bigger.index[s] = table.index[i];
    }
    bigger.used = table.used;
    table = std::move(bigger);
}

// Sorting makes the exact palette's order depend on the colours alone, not on where they landed in
// the table.
std::vector<uint32_t> SortedColours(const ColourTable& table) {
    std::vector<uint32_t> colours;
    colours.reserve(table.used);
    for (uint32_t k : table.keys) {
        if (k != kNoColour) colours.push_back(k);
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

void AppendRgb(std::vector<uint8_t>& rgb, uint32_t key) {
    rgb.insert(rgb.end(), {uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
}

// libimagequant's palette for the weighted colours, at most maxColours entries.
bool QuantizedPalette(const ColourTable& table, int maxColours, std::vector<uint8_t>& rgb) {
    liq_attr* attr = liq_attr_create();
    if (attr == nullptr) return false;
    liq_set_max_colors(attr, maxColours);
    liq_histogram* hist = liq_histogram_create(attr);
    std::vector<liq_histogram_entry> entries;
    entries.reserve(table.used);
    for (size_t i = 0; i < table.keys.size(); ++i) {
        uint32_t k = table.keys[i];
        if (k == kNoColour) continue;
        // Weights add up in 64 bits but the histogram takes an unsigned int, so larger sums stop
        // at UINT_MAX, and a colour of weight 0 still counts as 1.
        unsigned count = static_cast<unsigned>(std::min<uint64_t>(std::max<uint64_t>(table.weights[i], 1), UINT_MAX));
        entries.push_back({{uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k), 255}, count});
    }
    liq_result* res = nullptr;
    bool ok = hist != nullptr &&
              liq_histogram_add_colors(hist, attr, entries.data(), static_cast<int>(entries.size()), 0) == LIQ_OK &&
              liq_histogram_quantize(hist, attr, &res) == LIQ_OK;
    if (ok) {
        // The palette belongs to res, so its entries are copied out before res is destroyed below.
        const liq_palette* pal = liq_get_palette(res);
        rgb.clear();
        for (unsigned i = 0; i < pal->count; ++i) {
            rgb.insert(rgb.end(), {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b});
        }
        ok = !rgb.empty();
    }
    if (res != nullptr) liq_result_destroy(res);
    if (hist != nullptr) liq_histogram_destroy(hist);
    liq_attr_destroy(attr);
    return ok;
}

// Smallest squared distance over the three channels; on a tie the lower entry wins. The largest
// distance, 3 * 255 * 255 = 195075, fits an int.
uint8_t Nearest(const std::vector<uint8_t>& rgb, uint32_t key) {
    int r = int(key >> 16), g = int((key >> 8) & 0xFF), b = int(key & 0xFF);
    int best = 0;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i * 3 < rgb.size(); ++i) {
        int dr = rgb[i * 3] - r, dg = rgb[i * 3 + 1] - g, db = rgb[i * 3 + 2] - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

void AddColourWeight(ColourTable& table, uint32_t key, uint64_t weight) {
    if (table.keys.empty()) Grow(table);
    size_t s = Slot(table, key);
    if (table.keys[s] == kNoColour) {
        // At most half full: 1024 slots take 512 colours, and the 513th doubles them first.
        // Growing moves the slots, so s is looked up again.
        if ((table.used + 1) * 2 > table.keys.size()) {
            Grow(table);
            s = Slot(table, key);
        }
        table.keys[s] = key;
        table.used += 1;
    }
    table.weights[s] += weight;
}

uint8_t PaletteIndexOf(const ColourTable& table, uint32_t key) {
    // Slot cannot probe a table without slots.
    if (table.keys.empty()) return 0;
    size_t s = Slot(table, key);
    return table.keys[s] == key ? table.index[s] : 0;
}

bool ChoosePalette(ColourTable& table, bool wantTransparent, GifPalette& palette) {
    palette = GifPalette();
    if (table.used <= 256) {
        // Exact: each colour its own entry, in colour order.
        std::vector<uint32_t> colours = SortedColours(table);
        for (size_t i = 0; i < colours.size(); ++i) {
            AppendRgb(palette.rgb, colours[i]);
            table.index[Slot(table, colours[i])] = static_cast<uint8_t>(i);
        }
        palette.exact = true;
        // With 200 colours, entries 0 to 199 are theirs and 200 becomes the transparent one; with
        // 256 there is no room and transparent stays -1.
        if (wantTransparent && colours.size() < 256) {
            palette.transparent = static_cast<int>(colours.size());
            AppendRgb(palette.rgb, 0);
        }
        // A table without colours still gets one black entry, so the palette is never empty.
        if (palette.rgb.empty()) AppendRgb(palette.rgb, 0);
        return true;
    }
    // Asking for 255 keeps one entry free for the transparent one.
    if (!QuantizedPalette(table, wantTransparent ? 255 : 256, palette.rgb)) return false;
    // Mapped before the transparent entry is appended: its black would otherwise be a candidate
    // for Nearest, and dark pixels could turn transparent.
    for (size_t i = 0; i < table.keys.size(); ++i) {
        if (table.keys[i] != kNoColour) table.index[i] = Nearest(palette.rgb, table.keys[i]);
    }
    if (wantTransparent && palette.rgb.size() < 256 * 3) {
        palette.transparent = static_cast<int>(palette.rgb.size() / 3);
        AppendRgb(palette.rgb, 0);
    }
    return true;
}
