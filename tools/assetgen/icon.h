// The program's icon: the idle figure drawn at 16, 24 and 32 px at their own pixels (outlines one
// pixel wide), cut from its supersampled canvas and averaged down at the larger sizes, and
// written as a .ico file of PNG pictures.
#ifndef STAGE_ASSETGEN_ICON_H
#define STAGE_ASSETGEN_ICON_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/raster.h"

// The sizes Windows picks from, for title bars and task bars up to large Explorer views.
const int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// A square picture, RGBA with straight alpha, top row first.
struct IconPicture {
    int size;
    std::vector<uint8_t> rgba;
};

// The figure's covered samples, squared round its middle with a small margin, averaged down to
// SIZE x SIZE pixels (weighted by the area each sample covers, colours by their coverage).
IconPicture ShrinkToIcon(const Canvas& figure, int size);

// The figure's parts drawn again at SIZE x SIZE pixels, one sample a pixel, outlines one pixel wide.
IconPicture DrawIconAtOwnSize(int size);

// The icon at one size: drawn at its own pixels up to 32 px, shrunk from the canvas above.
IconPicture DrawIconAt(int size);

// One picture per size of ICON_SIZES, in that order.
std::vector<IconPicture> DrawIcon();

// A .ico file: the icon directory and one PNG per picture. True when the whole file was written.
bool WriteIco(const std::string& path, const std::vector<IconPicture>& pictures);

#endif
