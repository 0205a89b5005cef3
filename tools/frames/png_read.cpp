// PNG of every colour type and depth through libpng: palette, grey and 16-bit expanded to 8-bit
// RGBA, transparency chunks turned into alpha, interlacing undone.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "tools/frames/picture.h"

namespace {

struct Source {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 8;           // past the signature, which the caller has checked
    bool cut = false;        // the data ended before libpng had what it asked for
    std::string error;       // libpng's own message
};

void ReadBytes(png_structp png, png_bytep to, png_size_t n) {
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    if (s->bytes->size() - s->at < n) {
        s->cut = true;
        png_error(png, "cut short");
    }
    std::memcpy(to, s->bytes->data() + s->at, n);
    s->at += n;
}

void OnError(png_structp png, png_const_charp message) {
    Source* s = static_cast<Source*>(png_get_error_ptr(png));
    s->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that must outlive a longjmp lives in the caller's frame.
bool Decode(png_structp png, png_infop info, Source& src, Picture& out, std::string& why,
            std::vector<png_bytep>& rows, uint64_t maxPixels) {
    if (setjmp(png_jmpbuf(png))) {
        why = src.cut ? "is cut short: the PNG data ends early" : "is not a readable PNG (" + src.error + ")";
        return false;
    }
    png_set_read_fn(png, &src, ReadBytes);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const std::string size = SizeProblem(w, h, maxPixels);
    if (!size.empty()) {
        why = size;
        return false;
    }
    const int type = png_get_color_type(png, info);
    png_set_expand(png);   // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);   // no effect where alpha is already there
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        why = "is a PNG of a kind that does not turn into 8-bit RGBA";
        return false;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.At(0, static_cast<int>(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels) {
    Source src;
    src.bytes = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "cannot be decoded: out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    const bool ok = Decode(png, info, src, out, why, rows, maxPixels);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) out = Picture{};
    return ok;
}
