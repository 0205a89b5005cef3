// The two halves of LoadTGA: decoding a TGA (file or memory) into a record, and uploading it.
#ifndef STAGE_GFX_TGA_DECODE_H
#define STAGE_GFX_TGA_DECODE_H

#include <cstddef>
#include <cstdio>

#include "gfx/texture.h"

// Reads the header and pixels from an open file and swaps them to red-green-blue(-alpha) order.
// Returns 1 with image->pixels holding the buffer, or 0 with the record as far as it got (width
// and height once read, bpp once valid, pixels null when the pixel data could not be had).
// Touches no OpenGL and never closes the file. The buffer never outgrows what the file holds by
// much: pixel data of more than 1.5 MiB is first compared with the bytes left in the file (or,
// when the stream cannot tell, the buffer grows as the data arrives), so a short file is
// rejected without the allocation its header asks for.
int DecodeTGA(TextureImage* image, std::FILE* file);

// Why a decode refused a file, for tools that explain it; the program never asks. In the order
// the decode tests: cannot open (or not a regular file), header cut short (under 18 bytes), the
// 12 fixed header bytes differ, width or height 0, depth neither 24 nor 32, width or height past
// the largest side taken, no memory, pixel data cut short.
enum class TgaRefusal { None, CannotOpen, ShortHeader, HeaderBlock, ZeroSize, Depth, TooLarge, NoMemory, ShortPixels };

// The largest width or height of a frame: one past it is refused after its header, before any
// pixel is read. LoadTGA takes the GL's largest texture side when that is smaller.
const int kMaxFrameSide = 8192;

// Opens path ("rb") if it is a regular file, decodes it as DecodeTGA does and closes it: LoadTGA
// without the upload. *why (if given) gets the reason of a refusal, None on success. A width or
// height over maxSide is refused.
int DecodeTGAFile(TextureImage* image, const char* path, TgaRefusal* why = nullptr,
                  int maxSide = kMaxFrameSide);
// The same decode on size bytes at data.
int DecodeTGAMemory(TextureImage* image, const unsigned char* data, size_t size,
                    TgaRefusal* why = nullptr);
// Generates a texture name into image->texId and uploads the decoded pixels; it stays bound.
void UploadTGA(TextureImage* image);
// Exchanges bytes 0 and 2 of every pixel of bytesPerPixel (3 or 4) bytes, in place:
// blue-green-red(-alpha) becomes red-green-blue(-alpha).
void SwapRedBlue(unsigned char* pixels, size_t size, unsigned bytesPerPixel);

#endif
