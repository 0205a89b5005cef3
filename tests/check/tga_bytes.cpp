// Small TGA files for the checker's tests, written byte by byte.
#include "tga_bytes.h"

std::vector<uint8_t> Tga(int idLength, int mapType, int type, int width, int height, int depth,
                         int descriptor, size_t pixels) {
    // Sizes go low byte first: a width of 300 becomes 44, 1. Nothing checks the fields against
    // pixels, so header and data may disagree.
    std::vector<uint8_t> b = {static_cast<uint8_t>(idLength), static_cast<uint8_t>(mapType),
                              static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(width & 0xFF), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>(height >> 8),
                              static_cast<uint8_t>(depth), static_cast<uint8_t>(descriptor)};
    // No colour map follows the ID bytes, whatever mapType says.
    b.insert(b.end(), static_cast<size_t>(idLength), 'i');
    b.insert(b.end(), pixels, 0x40);
    return b;
}

std::vector<uint8_t> GoodTga(int width, int height, int depth, int descriptor) {
    // With no ID and no map, 128 x 128 at depth 32 takes 65536 bytes.
    return Tga(0, 0, 2, width, height, depth, descriptor,
               static_cast<size_t>(width) * height * (depth / 8));
}
