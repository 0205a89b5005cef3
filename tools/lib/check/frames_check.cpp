// The 27 frame files through the program's own TGA decode, each refusal worded in the file's own
// terms, and what a loaded frame looks like on screen (upside down, stretched, without alpha).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/regular_file.h"
#include "gfx/tga_decode.h"
#include "tools/lib/check/frame_file.h"
#include "tools/lib/check/parts.h"

namespace {

// 65536 as "65,536".
std::string Grouped(uint64_t v) {
    std::string digits = std::to_string(v), s;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

// The file's first 18 bytes (fewer when it is shorter) and its length.
struct Head {
    unsigned char b[18] = {};
    size_t got = 0;
    uint64_t length = 0;
    bool readError = false;   // opened but not readable (a folder)
    unsigned U16(int at) const { return b[at] + 256u * b[at + 1]; }
};

Head ReadHead(const std::string& path) {
    Head h;
    std::FILE* f = OpenRegularFile(path.c_str(), "rb");
    if (f == nullptr) return h;
    h.got = std::fread(h.b, 1, sizeof h.b, f);
    h.readError = std::ferror(f) != 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long end = std::ftell(f);
        if (end > 0) h.length = static_cast<uint64_t>(end);
    }
    std::fclose(f);
    return h;
}

std::string TypeName(unsigned type) {
    switch (type) {
    case 0: return "holds no image (type 0)";
    case 1: return "colour-mapped (type 1)";
    case 3: return "grey-scale (type 3)";
    case 9: return "run-length encoded and colour-mapped (type 9)";
    case 10: return "run-length encoded (type 10)";
    case 11: return "run-length encoded grey-scale (type 11)";
    default: return "of image type " + std::to_string(type);
    }
}

// Which of the 12 fixed header bytes differ, in the file's own terms.
std::string HeaderReason(const Head& h) {
    const unsigned type = h.b[2];
    if (type != 2) {
        std::string m = TypeName(type);
        return m;
    }
    if (h.b[0] != 0) return "has an image ID of " + std::to_string(h.b[0]) + " bytes";
    if (h.b[1] != 0 || h.U16(3) != 0 || h.U16(5) != 0 || h.b[7] != 0) return "has a colour map";
    return "has an origin of (" + std::to_string(h.U16(8)) + ", " + std::to_string(h.U16(10)) + ")";
}

std::string Refusal(TgaRefusal why, const Head& h, const TextureImage& img) {
    const uint64_t pixels = static_cast<uint64_t>(img.width) * static_cast<uint64_t>(img.height) * (img.bpp / 8);
    std::string declares = "declares " + std::to_string(img.width) + " × " + std::to_string(img.height) +
                           " × " + std::to_string(img.bpp) + "-bit = " + Grouped(pixels) + " bytes of pixels";
    switch (why) {
    case TgaRefusal::ShortHeader:
        return "is " + Grouped(h.length) + " bytes long, shorter than the 18-byte TGA header";
    case TgaRefusal::HeaderBlock: return HeaderReason(h);
    case TgaRefusal::ZeroSize:
        return "declares a size of " + std::to_string(img.width) + " × " + std::to_string(img.height) + " pixels";
    case TgaRefusal::Depth: return "has " + std::to_string(h.b[16]) + "-bit pixels (the program takes 24 or 32)";
    case TgaRefusal::TooLarge:
        return "declares " + std::to_string(img.width) + " × " + std::to_string(img.height) +
               " pixels, past the largest frame of " + std::to_string(kMaxFrameSide) + " × " +
               std::to_string(kMaxFrameSide);
    case TgaRefusal::NoMemory: return declares + ", more than can be reserved";
    case TgaRefusal::ShortPixels:
        return declares + ", holds " + Grouped(h.length > 18 ? h.length - 18 : 0);
    default: return "cannot be decoded";
    }
}

// The size of the coarse opacity map frames are compared by: a frame of any size maps onto it.
const int kMapSide = 32;
using OpacityMap = std::vector<float>;   // kMapSide x kMapSide, row 0 = first stored row

// How opaque each cell of the frame is, from 0 to 1. A 24-bit frame has no alpha: there a pixel
// counts as opaque when it differs from the first stored pixel, taken for the background.
OpacityMap Opacity(const TextureImage& img) {
    OpacityMap map(kMapSide * kMapSide, 0.0f);
    std::vector<int> count(kMapSide * kMapSide, 0);
    const unsigned bytes = img.bpp / 8;
    const unsigned char* bg = img.pixels;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = img.pixels + (static_cast<size_t>(y) * img.width + x) * bytes;
            float o;
            if (bytes == 4) {
                o = p[3] / 255.0f;
            } else {
                o = std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 24 ? 1.0f : 0.0f;
            }
            const int cell = (static_cast<int64_t>(y) * kMapSide / img.height) * kMapSide +
                             static_cast<int>(static_cast<int64_t>(x) * kMapSide / img.width);
            map[cell] += o;
            ++count[cell];
        }
    }
    for (int i = 0; i < kMapSide * kMapSide; ++i)
        if (count[i] > 0) map[i] /= static_cast<float>(count[i]);
    return map;
}

// How far map lies from ref, as stored and with its rows in the other order.
void Mismatch(const OpacityMap& map, const OpacityMap& ref, float& asStored, float& flipped) {
    asStored = flipped = 0;
    for (int y = 0; y < kMapSide; ++y) {
        for (int x = 0; x < kMapSide; ++x) {
            const float r = ref[y * kMapSide + x];
            asStored += std::fabs(map[y * kMapSide + x] - r);
            flipped += std::fabs(map[(kMapSide - 1 - y) * kMapSide + x] - r);
        }
    }
}

struct Loaded {
    int slot;
    std::string path;
    unsigned bpp;
    OpacityMap opacity;
};

// A word of a shell command, quoted when it holds anything but plain path characters.
std::string ShellWord(const std::string& s) {
    bool plain = !s.empty();
    for (char c : s) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,=:", c));
    if (plain) return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The stage-frames call that rewrites a frame as the program reads it.
std::string Mend(const std::string& dir, const std::string& path, const std::string& options = "") {
    return "; mend it with: stage-frames import --into " + ShellWord(dir) + " " + options +
           ShellWord(dir + "/" + path);
}

// A refusal that stage-frames import can read past: another TGA type, an ID or colour map, an
// origin, a depth other than 24 or 32. A file cut short or of size 0 needs the picture again.
bool Mendable(TgaRefusal why, const Head& h) {
    const unsigned type = h.b[2];
    return (why == TgaRefusal::HeaderBlock && (type == 1 || type == 2 || type == 3 || type >= 9) && type <= 11) ||
           why == TgaRefusal::Depth;
}

// A frame whose opaque cells match the other frames' clearly better with its rows the other way
// round: written by a program that stores the top row first and marks the file bottom-left.
void CheckFlipped(const std::string& dir, const std::vector<Loaded>& loaded, Findings& out) {
    // A mismatch is a sum over the map's cells: the flipped one must be clearly smaller, and
    // smaller by more than a few cells' worth, for a frame to count as flipped.
    const float kClearly = 0.6f, kCells = 16.0f;
    if (loaded.size() < 3) return;
    OpacityMap sum(kMapSide * kMapSide, 0.0f);
    for (const Loaded& l : loaded)
        for (int i = 0; i < kMapSide * kMapSide; ++i) sum[i] += l.opacity[i];
    const float others = static_cast<float>(loaded.size() - 1);
    for (const Loaded& l : loaded) {
        OpacityMap ref(kMapSide * kMapSide);
        for (int i = 0; i < kMapSide * kMapSide; ++i) ref[i] = (sum[i] - l.opacity[i]) / others;
        float asStored = 0, flipped = 0;
        Mismatch(l.opacity, ref, asStored, flipped);
        if (flipped < kClearly * asStored && asStored - flipped > kCells) {
            out.Add({l.path, 0, 0, Severity::Warning, FindingCode::FrameLooksFlipped,
                     "looks upside down next to the other frames (its opaque pixels match theirs better with its "
                     "rows the other way round): it was likely written by a program that stores the top row first "
                     "and marks the file bottom-left, as ImageMagick 6's convert does; import the picture it was "
                     "made from with stage-frames import instead" +
                         Mend(dir, l.path, "--flip "),
                     ""});
        }
    }
}

}  // namespace

FrameFileStatus ReadFrameFile(const std::string& path, TextureImage& img) {
    FrameFileStatus st;
    TgaRefusal why = TgaRefusal::None;
    if (DecodeTGAFile(&img, path.c_str(), &why)) return st;
    std::free(img.pixels);
    img.pixels = nullptr;
    if (why == TgaRefusal::CannotOpen) {
        errno = 0;
        std::FILE* f = OpenRegularFile(path.c_str(), "rb");
        const bool missing = f == nullptr && errno == ENOENT;
        if (f != nullptr) std::fclose(f);
        st.state = missing ? FrameFileState::Missing : FrameFileState::Unreadable;
        st.reason = missing ? "no such file" : "cannot be read";
        return st;
    }
    const Head h = ReadHead(path);
    if (h.readError) {
        st.state = FrameFileState::Unreadable;
        st.reason = "cannot be read";
        return st;
    }
    st.state = FrameFileState::Refused;
    st.reason = Refusal(why, h, img);
    st.mendable = Mendable(why, h);
    st.colourMapped = why == TgaRefusal::HeaderBlock && (h.b[2] == 1 || h.b[2] == 9);
    return st;
}

void CheckFrames(const std::string& dir, FrameSlots& frames, Findings& out) {
    std::vector<Loaded> loaded;
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        const std::string path = FramePath(slot);
        const std::string full = dir + "/" + path;
        TextureImage img = {};
        const FrameFileStatus st = ReadFrameFile(full, img);
        const std::string where = "slot " + std::to_string(slot) + " stays empty and shows as a white rectangle";
        if (st.state == FrameFileState::Missing || st.state == FrameFileState::Unreadable) {
            out.Add({path, 0, 0, Severity::Error,
                     st.state == FrameFileState::Missing ? FindingCode::FrameMissingFile : FindingCode::FrameUnreadable,
                     st.reason + ": " + where, ""});
            continue;
        }
        if (st.state == FrameFileState::Refused) {
            out.Add({path, 0, 0, Severity::Error, FindingCode::FrameRefused,
                     "refused: " + st.reason + ": " + where +
                         "; the program takes only uncompressed true-colour TGAs (type 2, no image ID, no "
                         "colour map, origin 0, 0, 24 or 32 bits)" +
                         (st.colourMapped ? "; ImageMagick writes images of few colours colour-mapped unless "
                                            "told -type TrueColorAlpha"
                                          : "") +
                         (st.mendable ? Mend(dir, path) : ""),
                     ""});
            continue;
        }
        frames.loaded[slot] = true;
        loaded.push_back({slot, path, img.bpp, Opacity(img)});
        const Head h = ReadHead(full);
        std::free(img.pixels);
        if (h.b[17] & 0x20) {
            out.Add({path, 0, 0, Severity::Warning, FindingCode::FrameUpsideDown,
                     "stored top row first (descriptor bit 5 set): the program ignores the bit and takes the "
                     "first stored row as the bottom one, so the picture shows upside down (ImageMagick 6 "
                     "writes such files when told -auto-orient)" +
                         Mend(dir, path),
                     ""});
        }
        if (img.width != DRAWN_SIZE || img.height != DRAWN_SIZE) {
            const bool larger = img.width > DRAWN_SIZE || img.height > DRAWN_SIZE;
            out.Add({path, 0, 0, Severity::Warning, FindingCode::FrameSize,
                     "is " + std::to_string(img.width) + " × " + std::to_string(img.height) +
                         " pixels: it is drawn stretched to " + std::to_string(DRAWN_SIZE) + " × " +
                         std::to_string(DRAWN_SIZE) + " (drawWidth × drawHeight)" +
                         Mend(dir, path, larger ? "--fit " : ""),
                     ""});
        }
    }
    CheckFlipped(dir, loaded, out);
    int deep = 0;
    for (const Loaded& l : loaded) deep += l.bpp == 32;
    for (const Loaded& l : loaded) {
        if (l.bpp != 24 || deep == 0) continue;
        out.Add({l.path, 0, 0, Severity::Warning, FindingCode::FrameNoAlpha,
                 "24-bit, without alpha, among " + std::to_string(deep) +
                     " 32-bit frames: its background is drawn opaque where the others are clear",
                 ""});
    }
}
