// How a picture becomes a 128 x 128 frame: as it is, scaled down to fit, or placed by an anchor.
#ifndef STAGE_TOOLS_FRAMES_PLACE_H
#define STAGE_TOOLS_FRAMES_PLACE_H

#include <string>

#include "tools/frames/picture.h"

// A picture's pivot, in its own pixels from the top left, put on the frame's bottom centre
// pixel (column 64 of 0 to 127, the bottom row).
struct Anchor {
    bool given = false;
    int x = 0;
    int y = 0;
};

struct Placement {
    bool fit = false;        // --fit: a larger picture is scaled down, keeping its aspect
    bool anchored = false;   // --anchor X,Y given (for this picture: for all, or for its set)
    int anchorX = 0;
    int anchorY = 0;
    Anchor perSet[4];        // --anchor SET:X,Y, by set digit 1 to 3
    bool flip = false;       // --flip: the picture is turned upside down first
    bool mirror = false;     // --mirror: the picture is turned left to right first
    bool likeSet = false;    // --like-set: put where the other frames of its set stand
    // The placement of a picture of set (1 to 3): its set's anchor over the one for all.
    Placement ForSet(int set) const;
};

// The frame made of pic. othersFull: other pictures of the same call are 128 x 128 and this one
// is not, which without --fit or --anchor is taken for a mistake. False with why set when the
// picture cannot be placed.
bool PlaceInFrame(Picture pic, const Placement& how, bool othersFull, Picture& frame, std::string& why);

// pic scaled to width x height with a box filter; colours are weighed by their alpha, so clear
// pixels lend no colour to the edges.
Picture BoxScale(const Picture& pic, int width, int height);

#endif
