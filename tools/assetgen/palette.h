// The character's colours: a base and a shade tone per material; the far side is darker.
#ifndef STAGE_ASSETGEN_PALETTE_H
#define STAGE_ASSETGEN_PALETTE_H

#include "tools/assetgen/raster.h"

// Constant colour pairs with the lit tone first, named like the base and shade fields of Part. The
// initialisers go by position, so swapping the two members would swap light and shadow in every
// entry.
struct Material {
    Rgb base;
    Rgb shade;
};

const Material SKIN = {{244, 198, 156}, {210, 150, 114}};
const Material SKIN_FAR = {{214, 160, 122}, {180, 124, 94}};
const Material HAIR = {{134, 80, 42}, {92, 52, 28}};
const Material TUNIC = {{62, 118, 198}, {40, 78, 146}};
const Material SLEEVE = {{76, 138, 216}, {48, 92, 164}};
const Material TUNIC_FAR = {{44, 86, 152}, {30, 58, 112}};
const Material SCARF = {{222, 58, 50}, {156, 34, 38}};
const Material SCARF_FAR = {{170, 40, 40}, {120, 26, 32}};
const Material BELT = {{98, 60, 32}, {70, 40, 22}};
const Material BUCKLE = {{246, 206, 76}, {198, 150, 40}};
const Material TROUSERS = {{78, 78, 98}, {54, 54, 70}};
const Material TROUSERS_FAR = {{56, 56, 72}, {40, 40, 52}};
const Material BOOTS = {{118, 70, 40}, {80, 46, 26}};
const Material BOOTS_FAR = {{88, 52, 30}, {62, 36, 20}};
// From here on both tones are equal, so a part filled with such a pair looks flat whatever its
// shadeDepth.
const Material BLUSH = {{246, 164, 150}, {246, 164, 150}};
const Material MOUTH = {{160, 76, 66}, {160, 76, 66}};
const Material EYE = {{30, 22, 36}, {30, 22, 36}};
const Material EYE_GLINT = {{255, 255, 255}, {255, 255, 255}};

#endif
