// The previous GIF writer, unchanged but for its namespace: pictures with their own palettes.
#include "bench/previous/previous_gif.h"

#include <algorithm>
#include <fcntl.h>
#include <gif_lib.h>
#include <libimagequant.h>
#include <unistd.h>

namespace previous {

// Writes an animated GIF in which each picture holds just the box that changed since the frame
// before, with its own palette. GifBegin opens the file; GifAddFrame finds the changed box, crops
// it, has IndexPixels turn it into palette indices, and holds the result back in the GifMovie;
// Flush writes the held picture when the next one is ready or GifEnd is called. Alpha 0 in a
// cropped picture marks a pixel kept from the screen before, and it becomes the transparent index.
// A failure sets the movie's failed flag, which stops further pictures and makes GifEnd return
// false.
bool IndexPixels(const std::vector<uint8_t>& rgba, GifPicture& picture);

namespace {

// Packs red, green and blue into one sortable number and drops alpha: (1, 2, 3) gives 0x010203.
uint32_t Key(const uint8_t* px) { return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2]; }

// The sorted distinct colours of the drawn pixels, or an empty list if there are more than limit.
std::vector<uint32_t> DistinctColours(const std::vector<uint8_t>& rgba, size_t limit) {
    std::vector<uint32_t> keys;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] != 0) keys.push_back(Key(&rgba[i]));
    }
    // Sorting serves twice: unique removes only neighbouring duplicates, and ExactIndices later
    // finds colours by binary search.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Empty is the signal for too many colours. GifAddFrame's crops hold at least one changed
    // pixel, so for them it cannot mean that nothing was drawn.
    if (keys.size() > limit) keys.clear();
    return keys;
}

bool HasKept(const std::vector<uint8_t>& rgba) {
    // Starts at 3 and steps by 4 to look at the alpha bytes alone.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] == 0) return true;
    }
    return false;
}

void ExactIndices(const std::vector<uint8_t>& rgba, const std::vector<uint32_t>& colours, bool kept,
                  GifPicture& pic) {
    pic.palette.clear();
    for (uint32_t c : colours) pic.palette.insert(pic.palette.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    // The transparent entry comes after the real colours, so their indices equal their places in
    // the sorted list. With 10 colours they take 0 to 9 and transparent is 10.
    pic.transparent = kept ? static_cast<int>(colours.size()) : -1;
    if (kept) pic.palette.insert(pic.palette.end(), {0, 0, 0});
    pic.indices.resize(rgba.size() / 4);
    for (size_t i = 0; i < pic.indices.size(); ++i) {
        const uint8_t* px = &rgba[i * 4];
        if (px[3] == 0) {
            pic.indices[i] = static_cast<uint8_t>(pic.transparent);
        } else {
            // The list was built from these same pixels, so lower_bound lands on the exact colour,
            // not just on a neighbour.
            auto at = std::lower_bound(colours.begin(), colours.end(), Key(px));
            pic.indices[i] = static_cast<uint8_t>(at - colours.begin());
        }
    }
}

bool QuantizedIndices(const std::vector<uint8_t>& rgba, bool kept, GifPicture& pic) {
    liq_attr* attr = liq_attr_create();
    if (attr == nullptr) return false;
    liq_set_max_colors(attr, 256);
    // Asks for the transparent colour at the end of the palette; the loop below still finds its
    // index by looking for alpha 0.
    liq_set_last_index_transparent(attr, 1);
    liq_image* img = liq_image_create_rgba(attr, rgba.data(), pic.width, pic.height, 0);
    liq_result* res = nullptr;
    bool ok = img != nullptr && liq_image_quantize(img, attr, &res) == LIQ_OK;
    if (ok) {
        liq_set_dithering_level(res, 0.0f);  // dithering noise would change every frame
        pic.indices.resize(rgba.size() / 4);
        // The palette is read only after this call, since remapping may still refine its colours.
        ok = liq_write_remapped_image(res, img, pic.indices.data(), pic.indices.size()) == LIQ_OK;
    }
    if (ok) {
        const liq_palette* pal = liq_get_palette(res);
        pic.palette.clear();
        pic.transparent = -1;
        for (unsigned i = 0; i < pal->count; ++i) {
            pic.palette.insert(pic.palette.end(), {pal->entries[i].r, pal->entries[i].g, pal->entries[i].b});
            if (kept && pal->entries[i].a == 0) pic.transparent = static_cast<int>(i);
        }
    }
    // Reached on success and on failure alike; res and img are null if their step was not reached
    // or did not work.
    if (res != nullptr) liq_result_destroy(res);
    if (img != nullptr) liq_image_destroy(img);
    liq_attr_destroy(attr);
    return ok;
}

}  // namespace

bool IndexPixels(const std::vector<uint8_t>& rgba, GifPicture& picture) {
    bool kept = HasKept(rgba);
    // Kept pixels need one of the 256 palette entries for transparency, which leaves 255 for
    // colours.
    std::vector<uint32_t> colours = DistinctColours(rgba, kept ? 255 : 256);
    if (colours.empty()) return QuantizedIndices(rgba, kept, picture);
    ExactIndices(rgba, colours, kept, picture);
    return true;
}

namespace {

// The GIF control block stores the delay in 16 bits, so a longer one is cut to this, about 655
// seconds.
const int MAX_DELAY_CS = 65535;

// Half-open: x1 and y1 lie one past the last pixel, so width is x1 - x0.
struct Box {
    int x0;
    int y0;
    int x1;
    int y1;
};

bool SamePixel(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The smallest box holding every pixel that differs from the frame before; empty if none.
Box ChangedBox(const GifMovie& m, const uint8_t* rgba) {
    // The first frame has nothing to be compared with, so the whole screen counts as changed.
    if (m.previous.empty()) return {0, 0, m.width, m.height};
    // Starts inside out, so that the first difference sets all four sides: a single one at (5, 7)
    // gives {5, 7, 6, 8}. With no difference x1 stays below x0, which GifAddFrame reads as empty.
    Box b = {m.width, m.height, 0, 0};
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            size_t i = (static_cast<size_t>(y) * m.width + x) * 4;
            if (SamePixel(&rgba[i], &m.previous[i])) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
        }
    }
    return b;
}

// The box's pixels, opaque where they changed and alpha 0 (kept) where they did not.
std::vector<uint8_t> CropChanges(const GifMovie& m, const uint8_t* rgba, Box b) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(b.x1 - b.x0) * (b.y1 - b.y0) * 4);
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            size_t i = (static_cast<size_t>(y) * m.width + x) * 4;
            if (!m.previous.empty() && SamePixel(&rgba[i], &m.previous[i])) {
                // The colour of a kept pixel is zeroed too, since only its alpha is looked at when
                // colours are collected.
                out.insert(out.end(), {0, 0, 0, 0});
            } else {
                out.insert(out.end(), {rgba[i], rgba[i + 1], rgba[i + 2], 255});
            }
        }
    }
    return out;
}

bool WriteControl(GifFileType* gif, const GifPicture& pic) {
    GraphicsControlBlock gcb = {};
    // Each picture stays on the screen under the next one; without this the transparent pixels
    // would have no earlier picture to show through.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::min(pic.delayCs, MAX_DELAY_CS);
    gcb.TransparentColor = pic.transparent < 0 ? NO_TRANSPARENT_COLOR : pic.transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
}

bool WritePicture(GifFileType* gif, const GifPicture& pic) {
    int entries = static_cast<int>(pic.palette.size() / 3);
    // A GIF colour table has a power of two entries, at least 2, and GifMakeMapObject refuses
    // other sizes. Five colours get a table of 8.
    int size = 2;
    while (size < entries) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) return false;
    for (int i = 0; i < entries; ++i) {
        map->Colors[i] = {pic.palette[i * 3], pic.palette[i * 3 + 1], pic.palette[i * 3 + 2]};
    }
    // EGifPutLine wants a writable buffer, hence the copy. It counts pixels, not rows, so the
    // whole picture goes in one call.
    std::vector<GifPixelType> line(pic.indices.begin(), pic.indices.end());
    bool ok = WriteControl(gif, pic) &&
              EGifPutImageDesc(gif, pic.left, pic.top, pic.width, pic.height, false, map) == GIF_OK &&
              EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
    GifFreeMapObject(map);
    return ok;
}

bool WriteLoopForever(GifFileType* gif) {
    static const GifByteType app[] = "NETSCAPE2.0";
    GifByteType loop[3] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
    // The length 11 leaves out the string's closing null, which is not part of the identifier.
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, app) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Clears pending even when the write fails or is skipped, so a held picture is never tried twice.
void Flush(GifMovie& m) {
    if (!m.pending) return;
    if (!m.failed && !WritePicture(m.file, m.held)) m.failed = true;
    m.pending = false;
}

}  // namespace

bool GifBegin(GifMovie& movie, const std::string& path, int width, int height) {
    movie = {};
    movie.width = width;
    movie.height = height;
    int error = 0;
    // Opened here rather than by giflib so that the file gets the usual permissions (umask).
    int fd = width > 0 && height > 0 ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666) : -1;
    movie.file = fd >= 0 ? EGifOpenFileHandle(fd, &error) : nullptr;
    if (movie.file == nullptr) {
        if (fd >= 0) close(fd);
        movie.failed = true;
        return false;
    }
    // The extensions used here belong to GIF89a, and the version goes out with the screen
    // descriptor, so it has to be chosen first.
    EGifSetGifVersion(movie.file, true);
    // The null map means no global palette; each picture brings its own.
    movie.failed = EGifPutScreenDesc(movie.file, width, height, 8, 0, nullptr) != GIF_OK ||
                   !WriteLoopForever(movie.file);
    return !movie.failed;
}

void GifAddFrame(GifMovie& movie, const uint8_t* rgba, int delayCs) {
    if (movie.file == nullptr || movie.failed) return;
    Box b = ChangedBox(movie, rgba);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) {
        // An unchanged frame only adds its time: a picture held for 5 hundredths followed by an
        // equal frame of 5 is shown for 10.
        if (movie.pending) movie.held.delayCs += delayCs;
        return;
    }
    GifPicture pic = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, {}, {}, -1, delayCs};
    if (!IndexPixels(CropChanges(movie, rgba, b), pic)) {
        movie.failed = true;
        return;
    }
    // The order matters: the crop above needed the old previous frame, and the held picture must
    // be written before the new one replaces it.
    Flush(movie);
    movie.held = std::move(pic);
    movie.pending = true;
    movie.previous.assign(rgba, rgba + static_cast<size_t>(movie.width) * movie.height * 4);
}

bool GifEnd(GifMovie& movie) {
    if (movie.file == nullptr) return false;
    Flush(movie);
    int error = 0;
    bool closed = EGifCloseFile(movie.file, &error) == GIF_OK;
    // Cleared so that a second GifEnd returns false instead of closing the file again. A movie
    // whose GifBegin failed after opening the file is closed here too.
    movie.file = nullptr;
    return closed && !movie.failed;
}

}  // namespace previous
