// --like-set: a picture put where the other frames of its set stand, measured as stage-check
// measures them, and its background cleared when it has no clear pixels and they have.
#ifndef STAGE_TOOLS_FRAMES_LIKE_SET_H
#define STAGE_TOOLS_FRAMES_LIKE_SET_H

#include <string>
#include <vector>

#include "tools/frames/picture.h"
#include "tools/lib/check/frame_shape.h"

// Where the frames of set (1 to 3) in dir stand, leaving out the slots marked in skip (index by
// slot): the frames about to be replaced.
SetPlace SetPlaceIn(const std::string& dir, int set, const std::vector<bool>& skip);

// Whether no pixel of pic is clear (alpha below 128): a picture without alpha, or flattened.
bool NoClearPixel(const Picture& pic);
// Makes clear the pixels of the colour of pic's corners that reach its edges through pixels of
// that colour: the background an editor flattened the figure onto, not the same colour inside it.
void ClearBackground(Picture& pic);

// Moves the figure of a 128 x 128 frame onto place when it stands off it (as stage-check's
// frame-misplaced says). False, why set, when the move would push opaque pixels out of the frame.
bool MoveOntoPlace(Picture& frame, const SetPlace& place, std::string& why);

#endif
