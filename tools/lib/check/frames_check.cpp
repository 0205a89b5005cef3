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
#include "tools/lib/check/frame_shape.h"
#include "tools/lib/check/mend.h"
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

struct Loaded {
    int slot;
    std::string path;
    unsigned bpp;
    int width, height;
    FrameShape shape;
    bool topFirst;    // descriptor bit 5: said as frame-upside-down, mended by a plain import
};

// The picture format a file's first bytes give, when they are not a TGA's: "" for none.
std::string TrueFormat(const Head& h) {
    if (h.got >= 8 && std::memcmp(h.b, "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
    if (h.got >= 3 && h.b[0] == 0xFF && h.b[1] == 0xD8 && h.b[2] == 0xFF) return "JPEG";
    if (h.got >= 14 && h.b[0] == 'B' && h.b[1] == 'M' && h.b[6] == 0 && h.b[7] == 0 && h.b[8] == 0 && h.b[9] == 0)
        return "BMP";
    if (h.got >= 6 && std::memcmp(h.b, "GIF8", 4) == 0) return "GIF";
    return "";
}

// A refusal that stage-frames import can read past: another TGA type, an ID or colour map, an
// origin, a depth other than 24 or 32. A file cut short or of size 0 needs the picture again.
bool Mendable(TgaRefusal why, const Head& h) {
    const unsigned type = h.b[2];
    return (why == TgaRefusal::HeaderBlock && (type == 1 || type == 2 || type == 3 || type >= 9) && type <= 11) ||
           why == TgaRefusal::Depth;
}


// The option that has stage-frames put a picture where the other frames of its set stand (when
// it stands off their place) and clear its background when it has no clear pixels and they do.
const char kLikeSet[] = "--like-set ";

// A picture that is not drawn at its own size: placing it is the mend's work too.
bool NotFull(const TextureImage& img) { return img.width != DRAWN_SIZE || img.height != DRAWN_SIZE; }

// The set of a slot, as an index into FRAME_SETS, and the slot's place in it (from 0).
void SetOf(int slot, int& set, int& index) {
    int first = 1;
    for (set = 0; set < FRAME_SET_COUNT; ++set) {
        if (slot < first + FRAME_SETS[set].count) {
            index = slot - first;
            return;
        }
        first += FRAME_SETS[set].count;
    }
}

std::string SetName(int set) {
    int first = 1;
    for (int s = 0; s < set; ++s) first += FRAME_SETS[s].count;
    return "slots " + std::to_string(first) + "–" + std::to_string(first + FRAME_SETS[set].count - 1);
}

std::string Px(double v) { return std::to_string(static_cast<long>(std::lround(std::fabs(v)))) + " px"; }

// Which way round a frame's figure matches the others' clearly better than as it stands: as
// stored (false both) or upside down, mirrored or both. Judged on the figures' shapes over
// their own boxes, against the other frames of its set and the same slot of the other sets.
void Orientation(const Loaded& l, const std::vector<const Loaded*>& refs, bool& upsideDown, bool& mirrored) {
    upsideDown = mirrored = false;
    if (refs.size() < 2 || !l.shape.figure) return;
    ShapeMap ref(kShapeSide * kShapeSide, 0.0f);
    for (const Loaded* r : refs)
        for (size_t i = 0; i < ref.size(); ++i) ref[i] += r->shape.shape[i] / static_cast<float>(refs.size());
    const float asStored = ShapeDistance(l.shape.shape, ref);
    float best = asStored;
    for (int way = 1; way < 4; ++way) {
        const float d = ShapeDistance(Flipped(l.shape.shape, way & 1, way & 2), ref);
        if (d < best) {
            best = d;
            upsideDown = way & 1;
            mirrored = way & 2;
        }
    }
    // Clearly better: by a good part, and by more than a few cells' worth.
    if (!(best < 0.6f * asStored && asStored - best > 4.0f)) upsideDown = mirrored = false;
}

// Each frame against its set: which way round it lies, whether it has clear pixels where the
// set's frames have, and where its figure stands against theirs.
void CheckSets(const std::string& dir, const std::vector<Loaded>& loaded, Findings& out) {
    for (const Loaded& l : loaded) {
        int set = 0, index = 0;
        SetOf(l.slot, set, index);
        std::vector<const Loaded*> others, refs;
        std::vector<const FrameShape*> shapes;
        int clear = 0;
        for (const Loaded& m : loaded) {
            int mset = 0, mindex = 0;
            SetOf(m.slot, mset, mindex);
            if (&m == &l || !m.shape.figure || m.topFirst) continue;
            if (mset == set) {
                others.push_back(&m);
                shapes.push_back(&m.shape);
                clear += m.shape.clearPixels;
            }
            if (mset == set || mindex == index) refs.push_back(&m);
        }
        const std::string theSet = "the other frames of its set (" + SetName(set) + ")";
        if (l.bpp == 32 && !l.shape.clearPixels && clear > 0) {
            out.Add({l.path, 0, 0, Severity::Warning, FindingCode::FrameOpaque,
                     "has no clear pixel while " + theSet + " have: the program draws it as an opaque box, its "
                     "background and all (a picture without alpha, or one flattened onto its background)" +
                         Mend(dir, l.path, kLikeSet),
                     ""});
        }
        if (l.topFirst) continue;
        bool upsideDown = false, mirrored = false;
        Orientation(l, refs, upsideDown, mirrored);
        if (upsideDown || mirrored) {
            const std::string way = upsideDown && mirrored ? "upside down and mirrored" : upsideDown ? "upside down" : "mirrored";
            std::string m = "looks " + way + " next to " + theSet +
                            " and the same slot of the other sets (its figure matches theirs better turned the other way)";
            if (upsideDown && !mirrored)
                m += ": it was likely written by a program that stores the top row first and marks the file bottom-left, "
                     "as ImageMagick 6's convert does";
            out.Add({l.path, 0, 0, Severity::Warning, mirrored && !upsideDown ? FindingCode::FrameLooksMirrored : FindingCode::FrameLooksFlipped,
                     m + Mend(dir, l.path, std::string(kLikeSet) + (upsideDown ? "--flip " : "") + (mirrored ? "--mirror " : "")),
                     ""});
            continue;
        }
        if (others.size() < 2) continue;
        const SetPlace place = PlaceOf(shapes);
        const Offset o = OffPlace(l.shape, place);
        if (!o.off || place.frames < 2) continue;
        std::string where;
        if (std::fabs(o.dx) >= 1) where = Px(o.dx) + (o.dx < 0 ? " left" : " right");
        if (std::fabs(o.dy) >= 1) where += (where.empty() ? "" : " and ") + Px(o.dy) + (o.dy < 0 ? " below" : " above");
        out.Add({l.path, 0, 0, Severity::Warning, FindingCode::FrameMisplaced,
                 "its figure stands " + where + " of where " + theSet + " stand (their centre at x " +
                     std::to_string(std::lround(place.centreX)) + ", their feet on row " + std::to_string(std::lround(place.feet)) +
                     " from the bottom, of the " + std::to_string(DRAWN_SIZE) + " × " + std::to_string(DRAWN_SIZE) +
                     " frame drawn): the character jumps when the animation reaches it" +
                     Mend(dir, l.path, kLikeSet),
                 ""});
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
    st.trueFormat = TrueFormat(h);
    if (!st.trueFormat.empty()) {
        st.reason = "is a " + st.trueFormat + " picture under a .tga name (its first bytes say so), not a TGA";
        st.mendable = st.trueFormat != "GIF";
        return st;
    }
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
            out.Add({path, 0, 0, Severity::Error, st.trueFormat.empty() ? FindingCode::FrameRefused : FindingCode::FrameNotTga,
                     "refused: " + st.reason + ": " + where +
                         "; the program takes only uncompressed true-colour TGAs (type 2, no image ID, no "
                         "colour map, origin 0, 0, 24 or 32 bits)" +
                         (st.colourMapped ? "; ImageMagick writes images of few colours colour-mapped unless "
                                            "told -type TrueColorAlpha"
                                          : "") +
                         (st.mendable ? Mend(dir, path, NotFull(img) || !st.trueFormat.empty() ? kLikeSet : "") : ""),
                     ""});
            continue;
        }
        frames.loaded[slot] = true;
        const Head h = ReadHead(full);
        loaded.push_back({slot, path, img.bpp, img.width, img.height,
                          MeasureFrame(img.pixels, img.width, img.height, static_cast<int>(img.bpp / 8), true),
                          (h.b[17] & 0x20) != 0});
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
                         Mend(dir, path, std::string(kLikeSet) + (larger ? "--fit " : "")),
                     ""});
        }
    }
    CheckSets(dir, loaded, out);
    int deep = 0;
    for (const Loaded& l : loaded) deep += l.bpp == 32;
    for (const Loaded& l : loaded) {
        if (l.bpp != 24 || deep == 0) continue;
        out.Add({l.path, 0, 0, Severity::Warning, FindingCode::FrameNoAlpha,
                 "24-bit, without alpha, among " + std::to_string(deep) +
                     " 32-bit frames: its background is drawn opaque where the others are clear" +
                     Mend(dir, l.path, kLikeSet),
                 ""});
    }
}
