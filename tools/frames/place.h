// How a picture becomes a 128 x 128 frame: as it is, scaled down to fit, or placed by an anchor.
#ifndef STAGE_TOOLS_FRAMES_PLACE_H
#define STAGE_TOOLS_FRAMES_PLACE_H

#include <string>

#include "tools/frames/picture.h"

struct Placement {
    bool fit = false;        // --fit: a larger picture is scaled down, keeping its aspect
    bool anchored = false;   // --anchor X,Y given
    int anchorX = 0;         // the picture's pivot, in its own pixels from the top left
    int anchorY = 0;
    bool flip = false;       // --flip: the picture is turned upside down first
};

// The frame made of pic. othersFull: other pictures of the same call are 128 x 128 and this one
// is not, which without --fit or --anchor is taken for a mistake. False with why set when the
// picture cannot be placed.
bool PlaceInFrame(Picture pic, const Placement& how, bool othersFull, Picture& frame, std::string& why);

// pic scaled to width x height with a box filter; colours are weighed by their alpha, so clear
// pixels lend no colour to the edges.
Picture BoxScale(const Picture& pic, int width, int height);

#endif
