// What the page asks of an author's own folder: whether the program's TGA decode refuses a frame
// file, so that the page can name the files that show as white rectangles.
#include <emscripten.h>

#include <cstdlib>

#include "gfx/tga_decode.h"

// 0 when the file decodes, otherwise the TgaRefusal (1 cannot open, 2 short header, ...).
extern "C" EMSCRIPTEN_KEEPALIVE int StageFrameRefusal(const char* path) {
    TextureImage image = {};
    TgaRefusal why = TgaRefusal::None;
    DecodeTGAFile(&image, path, &why);
    std::free(image.pixels);
    return static_cast<int>(why);
}
