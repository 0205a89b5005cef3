// The two halves of LoadTGA: decoding a TGA (file or memory) into a record, and uploading it.
#ifndef STAGE_GFX_TGA_DECODE_H
#define STAGE_GFX_TGA_DECODE_H

#include <cstddef>
#include <cstdio>

#include "gfx/texture.h"

// Reads the header and pixels from an open file and swaps them to red-green-blue(-alpha) order.
// Returns 1 with image->pixels holding the buffer, or 0 with the record as far as it got (width
// and height once read, bpp once valid, pixels null when the pixel data could not be had).
// Touches no OpenGL and never closes the file. A file too short for its header's pixel count is
// rejected before the buffer is allocated.
int DecodeTGA(TextureImage* image, std::FILE* file);
// The same decode on size bytes at data.
int DecodeTGAMemory(TextureImage* image, const unsigned char* data, size_t size);
// Generates a texture name into image->texId and uploads the decoded pixels; it stays bound.
void UploadTGA(TextureImage* image);
// Exchanges bytes 0 and 2 of every pixel of bytesPerPixel (3 or 4) bytes, in place.
void SwapRedBlue(unsigned char* pixels, size_t size, unsigned bytesPerPixel);

#endif
