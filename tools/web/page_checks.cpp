// What the page asks of an author's own folder before the run starts: whether the program's TGA
// decode refuses a frame file, and its check the test image, so that the page can name them.
#include <emscripten.h>

#include <cstdlib>

#include "gfx/png_check.h"
#include "gfx/tga_decode.h"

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
