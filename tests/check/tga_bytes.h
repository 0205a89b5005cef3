// Small TGA files for the checker's tests, written byte by byte.
#ifndef STAGE_TESTS_CHECK_TGA_BYTES_H
#define STAGE_TESTS_CHECK_TGA_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A TGA header with these fields and then pixels bytes of pixel data (all 0x40).
std::vector<uint8_t> Tga(int idLength, int mapType, int type, int width, int height, int depth,
                         int descriptor, size_t pixels);
// A well-formed uncompressed true-colour file of width x height at depth 24 or 32.
std::vector<uint8_t> GoodTga(int width, int height, int depth, int descriptor = 8);

#endif
