// File output of the generator: uncompressed 32-bit TGA, 8-bit RGBA PNG, and text.
#ifndef STAGE_ASSETGEN_WRITERS_H
#define STAGE_ASSETGEN_WRITERS_H

#include <string>

#include "tools/assetgen/raster.h"

// Each returns true when the whole file was written.
bool WriteTga(const std::string& path, const Bitmap& img);
bool WriteRgbaPng(const std::string& path, const Bitmap& img);
bool WriteText(const std::string& path, const std::string& text);

#endif
