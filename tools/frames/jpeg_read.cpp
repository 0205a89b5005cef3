// JPEG through libjpeg (Debian's libjpeg-turbo): decoded to RGB, alpha 255. A cut file is
// refused: libjpeg would fill the missing data with grey and only warn.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>   // after the two above: it uses size_t and FILE without declaring them

#include "tools/frames/picture.h"

namespace {

struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool warned = false;   // libjpeg's warnings include "premature end of data"
};

void OnError(j_common_ptr cinfo) {
    Errors* e = reinterpret_cast<Errors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) reinterpret_cast<Errors*>(cinfo->err)->warned = true;
}

// Everything that must outlive a longjmp lives in the caller's frame.
bool Decode(jpeg_decompress_struct& cinfo, Errors& errors, const std::vector<uint8_t>& bytes, Picture& out,
            std::string& why, uint64_t maxPixels, std::vector<uint8_t>& row) {
    if (setjmp(errors.jump)) {
        // Data that ended early is a warning first (libjpeg reads on as if an end marker came).
        why = std::string(errors.warned ? "is cut short or damaged: the JPEG data ends early (" : "is not a readable JPEG (") +
              errors.message + ")";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const std::string size = SizeProblem(cinfo.image_width, cinfo.image_height, maxPixels);
    if (!size.empty()) {
        why = size;
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    row.resize(static_cast<size_t>(out.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) out.At(x, y)[c] = row[static_cast<size_t>(x) * 3 + c];
    }
    jpeg_finish_decompress(&cinfo);
    if (errors.warned) {
        why = "is cut short or damaged: the JPEG data does not decode whole";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeJpeg(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels) {
    jpeg_decompress_struct cinfo = {};
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    std::vector<uint8_t> row;
    const bool ok = Decode(cinfo, errors, bytes, out, why, maxPixels, row);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) out = Picture{};
    return ok;
}
