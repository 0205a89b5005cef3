// The 27 frame files through the program's own TGA decode, each refusal worded in the file's own
// terms, and what a loaded frame looks like on screen (upside down, stretched, without alpha).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/tga_decode.h"
#include "tools/check/parts.h"

namespace {

// 65536 as "65,536".
std::string Grouped(uint64_t v) {
    std::string digits = std::to_string(v), s;
    // A comma goes in where the number of digits left is a multiple of three: for 65536 that is at
    // i = 2, with 3 left. The i > 0 test keeps 123456 from starting with a comma.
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
    // TGA stores 16-bit values low byte first: the bytes 0x00, 0x01 make 256.
    unsigned U16(int at) const { return b[at] + 256u * b[at + 1]; }
};

// The header bytes come from the start of the file, then a seek to the end gives the length. What
// a failed open, a short read or a failed seek leaves unset stays zero, so messages are built from
// defined bytes.
Head ReadHead(const std::string& path) {
    Head h;
    std::FILE* f = std::fopen(path.c_str(), "rb");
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
    // The type is tested first, so a colour-mapped file is named by its type and not by the colour
    // map it also carries. The last return is reached only when type, image ID and colour map are
    // as wanted, which leaves the origin as the reason.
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
    // Widened to 64 bits before multiplying, so large declared sizes do not overflow int: 128 ×
    // 128 at 32 bits is 128 * 128 * 4 = 65,536 bytes.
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
    case TgaRefusal::NoMemory: return declares + ", more than can be reserved";
    case TgaRefusal::ShortPixels:
        // Only bytes past the 18-byte header count as pixels; a file no longer than that gives 0,
        // where the unsigned subtraction could wrap.
        return declares + ", holds " + Grouped(h.length > 18 ? h.length - 18 : 0);
    default: return "cannot be decoded";
    }
}

struct Loaded {
    int slot;
    std::string path;
    unsigned bpp;
};

}  // namespace

void CheckFrames(const std::string& dir, FrameSlots& frames, Findings& out) {
    std::vector<Loaded> loaded;
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        const std::string path = FramePath(slot);
        const std::string full = dir + "/" + path;
        TextureImage img = {};
        TgaRefusal why = TgaRefusal::None;
        const int ok = DecodeTGAFile(&img, full.c_str(), &why);
        // Only the size and depth in img are used from here on, so the pixels are freed before any
        // continue below can skip it. img starts zeroed, so free gets null when the decode has set
        // no pixels.
        std::free(img.pixels);
        const std::string where = "slot " + std::to_string(slot) + " stays empty and shows as a white rectangle";
        if (!ok && why == TgaRefusal::CannotOpen) {
            // CannotOpen does not say why, so the file is opened again just for errno. ENOENT
            // makes it a missing file; another cause, or an open that now succeeds, is reported as
            // unreadable.
            errno = 0;
            std::FILE* f = std::fopen(full.c_str(), "rb");
            const bool missing = f == nullptr && errno == ENOENT;
            if (f != nullptr) std::fclose(f);
            out.Add({path, 0, 0, Severity::Error, missing ? "frame-missing-file" : "frame-unreadable",
                     std::string(missing ? "no such file" : "cannot be read") + ": " + where, ""});
            continue;
        }
        const Head h = ReadHead(full);
        // Must come before the refusal below: a folder may open and fail only when read, and would
        // otherwise be worded as a refused picture.
        if (!ok && h.readError) {
            out.Add({path, 0, 0, Severity::Error, "frame-unreadable", "cannot be read: " + where, ""});
            continue;
        }
        if (!ok) {
            out.Add({path, 0, 0, Severity::Error, "frame-refused",
                     "refused: " + Refusal(why, h, img) + ": " + where +
                         "; the program takes only uncompressed true-colour TGAs (type 2, no image ID, no "
                         "colour map, origin 0, 0, 24 or 32 bits)" +
                         (why == TgaRefusal::HeaderBlock && (h.b[2] == 1 || h.b[2] == 9)
                              ? "; ImageMagick writes images of few colours colour-mapped unless told "
                                "-type TrueColorAlpha"
                              : ""),
                     ""});
            continue;
        }
        // From here on the frame counts as loaded: what follows adds only warnings, and one frame
        // can get several.
        frames.loaded[slot] = true;
        // Kept for the pass after the loop, since whether a 24-bit frame stands out depends on
        // slots not yet read.
        loaded.push_back({slot, path, img.bpp});
        if (h.b[17] & 0x20) {
            out.Add({path, 0, 0, Severity::Warning, "frame-upside-down",
                     "stored top row first (descriptor bit 5 set): the program ignores the bit and takes the "
                     "first stored row as the bottom one, so the picture shows upside down (ImageMagick 6 "
                     "writes such files unless told -auto-orient)",
                     ""});
        }
        if (img.width != DRAWN_SIZE || img.height != DRAWN_SIZE) {
            out.Add({path, 0, 0, Severity::Warning, "frame-size",
                     "is " + std::to_string(img.width) + " × " + std::to_string(img.height) +
                         " pixels: it is drawn stretched to " + std::to_string(DRAWN_SIZE) + " × " +
                         std::to_string(DRAWN_SIZE) + " (drawWidth × drawHeight)",
                     ""});
        }
    }
    int deep = 0;
    // Counted over all loaded frames before any is reported, because each message gives the total.
    // With 25 frames of 32 bits and two of 24, both of the two get a warning that says 25; with
    // all at 24 bits, deep is 0 and none does.
    for (const Loaded& l : loaded) deep += l.bpp == 32;
    for (const Loaded& l : loaded) {
        if (l.bpp != 24 || deep == 0) continue;
        out.Add({l.path, 0, 0, Severity::Warning, "frame-no-alpha",
                 "24-bit, without alpha, among " + std::to_string(deep) +
                     " 32-bit frames: its background is drawn opaque where the others are clear",
                 ""});
    }
}
