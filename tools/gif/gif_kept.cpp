// Follows giflib's LZW coder step by step (its string table, its clear at 4095 codes) and at each
// kept pixel takes whichever of the two equal-looking entries extends the current string; when
// neither does, the transparent entry, whose long runs the table soon holds.
#include "tools/gif/gif_kept.h"

#include <algorithm>
#include <cstring>

namespace {

const int kMaxCode = 4095;     // giflib clears its table when the next code would reach this
const int kTableSize = 8192;   // open addressing, at most 4096 strings in it

struct StringTable {
    uint32_t keys[kTableSize];  // (prefix code << 8) + pixel, or kFree
    int16_t codes[kTableSize];
    static const uint32_t kFree = 0xFFFFFFFFu;

    void Clear() { std::memset(keys, 0xFF, sizeof keys); }
    static int Hash(uint32_t key) { return static_cast<int>(((key >> 12) ^ key) * 2654435761u >> 19) & (kTableSize - 1); }
    int Find(uint32_t key) const {
        for (int i = Hash(key);; i = (i + 1) & (kTableSize - 1)) {
            if (keys[i] == key) return codes[i];
            if (keys[i] == kFree) return -1;
        }
    }
    void Insert(uint32_t key, int code) {
        int i = Hash(key);
        while (keys[i] != kFree) i = (i + 1) & (kTableSize - 1);
        keys[i] = key;
        codes[i] = static_cast<int16_t>(code);
    }
};

}  // namespace

void ChooseKeptPixels(std::vector<uint8_t>& indices, const std::vector<uint8_t>& onScreen, int transparent,
                      int bitsPerPixel) {
    if (indices.empty() || transparent < 0 || onScreen.size() != indices.size()) return;
    static StringTable table;
    table.Clear();
    const int bits = std::max(bitsPerPixel, 2);
    const int firstCode = (1 << bits) + 2;
    int nextCode = firstCode;
    const uint8_t kept = static_cast<uint8_t>(transparent);
    int current = indices[0];  // a kept first pixel stays transparent
    for (size_t i = 1; i < indices.size(); ++i) {
        uint8_t pixel = indices[i];
        int code = -1;
        if (pixel == kept) {
            code = table.Find((uint32_t(current) << 8) + kept);
            if (code < 0 && onScreen[i] != kept) {
                code = table.Find((uint32_t(current) << 8) + onScreen[i]);
                if (code >= 0) indices[i] = pixel = onScreen[i];
            }
        } else {
            code = table.Find((uint32_t(current) << 8) + pixel);
        }
        if (code >= 0) {
            current = code;
            continue;
        }
        // giflib writes `current`, starts a new string at this pixel and adds the pair (or clears).
        if (nextCode >= kMaxCode) {
            table.Clear();
            nextCode = firstCode;
        } else {
            table.Insert((uint32_t(current) << 8) + pixel, nextCode++);
        }
        current = pixel;
    }
}
