// What the page asks of an author's own folder before the run starts: whether the program's TGA
// decode refuses a frame file, and its check the test image, so that the page can name them; and
// stage-check's findings on the folder, in its two forms.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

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
