// The check the start-up test image passes before SOIL is given it: a regular file holding a PNG
// that SOIL's decoder takes, of a bounded size, whose compressed data is a valid zlib stream
// inflating to exactly the declared image and no further (so a small file cannot make the
// decoder grow without end, nor feed it a stream it is not made for).
#ifndef STAGE_GFX_PNG_CHECK_H
#define STAGE_GFX_PNG_CHECK_H

#include <cstddef>

// The bounds: the file's size, and the declared width and height (whose rows, a filter byte
// each, then bound the inflated data: at most 2048 × (1 + 2048 × 4) bytes, about 16 MiB).
const size_t kMaxTestImageFile = size_t(32) << 20;
const int kMaxTestImageSide = 2048;

// Why a file fails the check, in the order it is tested: cannot be opened (missing, or not a
// regular file), larger than kMaxTestImageFile, no PNG signature, a chunk that runs past the end
// or no IHDR first, IEND or IDAT, an IHDR the decoder refuses (not 8 bits per sample, interlaced,
// an unknown colour type, compression or filter), a width or height of 0 or past
// kMaxTestImageSide, compressed data that does not inflate to exactly the declared size.
enum class PngRefusal { None, CannotOpen, FileTooLarge, NotPng, BadChunks, Unsupported, TooLarge, BadStream };

// Checks the size bytes at data as a PNG file's contents.
PngRefusal CheckPngBytes(const unsigned char* data, size_t size);

// Reads path (a regular file only, at most kMaxTestImageFile bytes of it) and checks it.
PngRefusal CheckPngFile(const char* path);

#endif
