// Fuzz target: arbitrary bytes through the test image's check. It must end, reading nothing
// outside the bytes; whatever it lets through goes to SOIL, as in the program, which must end
// too (within the fuzzer's time and memory limits) and, if it decodes the image, give the size
// the header declares, within the bounds. (The check bounds the work; a file that passes can
// still be one SOIL refuses, say for a bad row filter.)
#include <SOIL/SOIL.h>

#include <cstdint>
#include <cstdlib>

#include "gfx/png_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (CheckPngBytes(data, size) != PngRefusal::None) return 0;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = SOIL_load_image_from_memory(data, static_cast<int>(size), &width, &height,
                                                        &channels, SOIL_LOAD_AUTO);
    if (pixels == nullptr) return 0;
    if (width < 1 || height < 1 || width > kMaxTestImageSide || height > kMaxTestImageSide) std::abort();
    const uint32_t declaredWidth = (uint32_t(data[16]) << 24) | (uint32_t(data[17]) << 16) |
                                   (uint32_t(data[18]) << 8) | data[19];
    if (uint32_t(width) != declaredWidth) std::abort();
    SOIL_free_image_data(pixels);
    return 0;
}
