// The texture table and the TGA loader that fills its slots.
#ifndef STAGE_GFX_TEXTURE_H
#define STAGE_GFX_TEXTURE_H

#include <cstdint>

// One texture slot. pixels holds the image as red, green, blue (and alpha) bytes in stored row order.
struct TextureImage {
    unsigned char* pixels;
    uint32_t bpp;
    int32_t width;
    int32_t height;
    uint32_t texId;
};

// The texture table textures has this many slots; it is a member of the current Frames value
// (gfx/frames.h).
const int TEXTURE_SLOTS = 2048;

// Loads an uncompressed 24- or 32-bit TGA into image and uploads it; 1 on success, 0 on failure.
// Needs a current OpenGL context.
int LoadTGA(TextureImage* image, const char* path);

#endif
