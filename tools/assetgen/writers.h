// File output of the generator: uncompressed 32-bit TGA, 8-bit RGBA PNG, and text.
#ifndef STAGE_ASSETGEN_WRITERS_H
#define STAGE_ASSETGEN_WRITERS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

// An 8-bit RGBA PNG of WIDTH x HEIGHT pixels, top row first; empty when libpng fails.
std::vector<unsigned char> EncodePng(int width, int height, const uint8_t* rgba);
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Each returns true when the whole file was written.
bool WriteTga(const std::string& path, const Bitmap& img);
bool WriteRgbaPng(const std::string& path, const Bitmap& img);
bool WriteText(const std::string& path, const std::string& text);

#endif
