// The frame table built once from FRAME_SETS and FramePath, the program's own naming.
#include "tools/frames/frame_table.h"

#include <cctype>

#include "gfx/frames.h"

// Built on the first call and constant afterwards, so references and entry pointers handed out
// stay good until the program ends.
const std::vector<FrameEntry>& FrameTable() {
    static const std::vector<FrameEntry> table = [] {
        std::vector<FrameEntry> t;
        int slot = 0;
        for (const FrameSet& set : FRAME_SETS) {
            for (int n = 1; n <= set.count; ++n) {
                // slot runs on across the sets while n starts again at 1 in each. Entry i
                // therefore holds slot i + 1, which FrameBySlot relies on when it indexes with
                // slot - 1.
                const std::string path = FramePath(++slot);
                const size_t slash = path.rfind('/'), dot = path.rfind('.');
                // For "Data/hk01_05.tga" the slash is at 4 and the dot at 12, so 7 letters from
                // position 5 give "hk01_05".
                t.push_back({slot, set.set, n, path.substr(slash + 1, dot - slash - 1), path});
            }
        }
        return t;
    }();
    return table;
}

const FrameEntry* FrameBySlot(int slot) {
    const std::vector<FrameEntry>& t = FrameTable();
    return slot >= 1 && slot <= static_cast<int>(t.size()) ? &t[slot - 1] : nullptr;
}

namespace {

// Names as editors write them on any system: "HK01_05" and "Walk" are the names "hk01_05" and "walk".
bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

const FrameEntry* FrameByName(const std::string& name) {
    for (const FrameEntry& e : FrameTable())
        if (SameLetters(e.name, name)) return &e;
    return nullptr;
}

namespace {
// The scripts that show each set: Scripts/scr_idle.txt shows set 1, and so on.
const char* const kSetTags[] = {"idle", "walk", "turn"};
}  // namespace

std::string SetTag(int set) {
    // The empty result for any other set also serves as the end mark for loops that count sets
    // upward.
    return set >= 1 && set <= 3 ? kSetTags[set - 1] : "";
}

int TagSet(const std::string& tag) {
    for (int s = 1; s <= 3; ++s)
        if (SameLetters(tag, kSetTags[s - 1])) return s;
    return 0;
}

std::vector<uint8_t> FrameTga(const Picture& frame) { return FrameTgaBytes(frame.rgba.data()); }

Picture FrameAsShown(const TextureImage& img) {
    Picture pic;
    pic.width = img.width;
    pic.height = img.height;
    pic.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const unsigned bytes = img.bpp / 8;
    for (int y = 0; y < img.height; ++y) {
        // Stored rows run from the bottom up: in a frame 128 high, y 0 reads stored row 127 and y
        // 127 reads row 0. The sum takes rows as packed, with no padding.
        const unsigned char* row = img.pixels + static_cast<size_t>(img.height - 1 - y) * img.width * bytes;
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = pic.At(x, y);
            p[0] = row[x * bytes];
            p[1] = row[x * bytes + 1];
            p[2] = row[x * bytes + 2];
            p[3] = bytes == 4 ? row[x * bytes + 3] : 255;
        }
    }
    return pic;
}
