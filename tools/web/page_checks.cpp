// What the page asks of an author's own folder before the run starts: whether the program's TGA
// decode refuses a frame file, and its check the test image, so that the page can name them; and
// stage-check's findings on the folder, in its two forms.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "gfx/frames.h"
#include "gfx/png_check.h"
#include "gfx/tga_decode.h"
#include "tools/lib/check/check.h"
#include "tools/lib/check/output.h"

// 0 when the file decodes, otherwise the TgaRefusal (1 cannot open, 2 short header, ...).
extern "C" EMSCRIPTEN_KEEPALIVE int StageFrameRefusal(const char* path) {
    TextureImage image = {};
    TgaRefusal why = TgaRefusal::None;
    DecodeTGAFile(&image, path, &why);
    std::free(image.pixels);
    return static_cast<int>(why);
}

// 0 when the test image passes the program's check, otherwise the PngRefusal (1 cannot open, ...).
// The check inflates with the browser's zlib, so the page calls it as an async function.
extern "C" EMSCRIPTEN_KEEPALIVE int StagePngRefusal(const char* path) {
    return static_cast<int>(CheckPngFile(path));
}

namespace {

CheckResult checked;  // the latest StageCheck's

}  // namespace

// stage-check's checks on dir, kept for StageCheckOutput; the number of findings. The test
// image's check inflates with the browser's zlib, so the page calls this as an async function.
extern "C" EMSCRIPTEN_KEEPALIVE int StageCheck(const char* dir) {
    checked = CheckFolder(dir);
    return static_cast<int>(checked.findings.size());
}

// The latest check's findings as stage-check gives them: 0 its text, 1 its JSON document, 2 a JSON
// array of each finding's heading ("FILE:LINE:COL: error: message"). Null when there is no memory
// for it; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* StageCheckOutput(int form) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out == nullptr) return nullptr;
    if (form == 1) {
        PrintJson(out, checked);
    } else if (form == 2) {
        for (size_t i = 0; i < checked.findings.size(); ++i) {
            std::fprintf(out, "%s%s", i == 0 ? "[" : ",", JsonString(FindingHeading(checked.findings[i])).c_str());
        }
        std::fputs(checked.findings.empty() ? "[]" : "]", out);
    } else {
        PrintText(out, checked);
    }
    std::fclose(out);
    return text;
}

// The frames panel's slots: the frame file of slot 1 to 27 ("" outside them).
extern "C" EMSCRIPTEN_KEEPALIVE const char* StageFramePath(int slot) {
    const char* path = FramePath(slot);
    return path != nullptr ? path : "";
}

// Slot's frame as the program's TGA decode gives it, as RGBA with the top row first, for the
// frames panel; null when it is refused. shown[0..2]: its width, its height and the TgaRefusal
// (0 when it decodes). The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* StageFrameShown(int slot, int* shown) {
    shown[0] = shown[1] = 0;
    TextureImage image = {};
    TgaRefusal why = TgaRefusal::None;
    const char* path = FramePath(slot);
    if (path == nullptr) {
        shown[2] = static_cast<int>(TgaRefusal::CannotOpen);
        return nullptr;
    }
    DecodeTGAFile(&image, path, &why);
    shown[2] = static_cast<int>(why);
    if (why != TgaRefusal::None || image.pixels == nullptr) {
        std::free(image.pixels);
        return nullptr;
    }
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    const size_t from = image.bpp / 8;
    unsigned char* rgba = static_cast<unsigned char*>(std::malloc(w * h * 4));
    if (rgba != nullptr) {
        // The decode's rows go bottom first, as the texture has them.
        for (size_t y = 0; y < h; ++y) {
            for (size_t x = 0; x < w; ++x) {
                const unsigned char* p = image.pixels + ((h - 1 - y) * w + x) * from;
                unsigned char* q = rgba + (y * w + x) * 4;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                q[3] = from == 4 ? p[3] : 255;
            }
        }
        shown[0] = image.width;
        shown[1] = image.height;
    }
    std::free(image.pixels);
    return rgba;
}
