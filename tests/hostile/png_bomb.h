// Hostile PNG files made at run time with zlib, so none is ever committed: a small file whose
// image data inflates far past the size its header declares, and a large image of zeros.
#ifndef STAGE_TESTS_HOSTILE_PNG_BOMB_H
#define STAGE_TESTS_HOSTILE_PNG_BOMB_H

#include <cstdint>
#include <string>
#include <vector>

// A zlib stream of n zero bytes, of about n / 1000 bytes, made in a moment for any n.
std::string ZlibOfZeros(uint64_t n);
// One chunk: length, type, body and CRC.
std::string PngChunk(const char* type, const std::string& body);
// An IHDR body (13 bytes): width, height, bit depth, colour type, then compression 0, filter 0
// and the interlace method.
std::string IhdrBody(uint32_t width, uint32_t height, int depth, int colour, int interlace = 0);
// The signature, an IHDR of that body, one IDAT chunk for each of idats, and IEND.
std::string PngFile(const std::string& ihdr, const std::vector<std::string>& idats);

// A width × height RGB PNG whose one IDAT chunk is a valid zlib stream of `inflated` zero bytes
// (about a thousandth of that in the file).
std::string PngOfZeros(uint32_t width, uint32_t height, uint64_t inflated);

// The bomb: 1 × 1 pixels declared, 1.1 GiB inflated, about 1.1 MB in the file.
std::string PngBomb();

#endif
