// The numbered frame sets: Data/hk0S_NN.tga loaded into consecutive texture slots from 1 on;
// the frame state (texture table, slots handed out, the name buffer) as one value.
#ifndef STAGE_GFX_FRAMES_H
#define STAGE_GFX_FRAMES_H

#include <string>

#include "gfx/texture.h"

// One frame set: Data/hk0<set>_01.tga to Data/hk0<set>_<count>.tga, in consecutive slots.
struct FrameSet {
    int set;
    int count;
};
// The sets, in loading order: 13 idle frames (slots 1-13), 11 walk frames (14-24), 3 turn
// frames (25-27).
constexpr int FRAME_SET_COUNT = 3;
constexpr FrameSet FRAME_SETS[FRAME_SET_COUNT] = {{1, 13}, {2, 11}, {3, 3}};
const int FRAME_SLOTS = 27;   // slots 1 to 27 hold the frames of all sets

struct Frames {
    TextureImage textures[TEXTURE_SLOTS];  // the texture table; slot 0 stays empty
    int TEMP_TL;                           // texture slots handed out so far
    char frameTextC[32];                   // the frame name frameText built last
};

bool operator==(const Frames& a, const Frames& b);
inline bool operator!=(const Frames& a, const Frames& b) { return !(a == b); }

// The current program's frame state, which drawing and loading act on; a load sets it (defined
// with the program's state, app/program_state.cpp).
Frames& CurrentFrames();

void AddNum(int d, char* s);
char* frameText(int set, int tens, int units);
void LoadTexture(int set, int count);
// Start-up calls it once, with the context current: sets 1, 2, 3 into slots 1 to 27.
void LoadTextures();
// Deletes every texture of the table and frees its pixels, leaving it empty with no slot handed
// out, so the frames can be loaded again; needs the context the textures were made in.
void UnloadTextures();

// The frame file of a slot: "Data/hk02_03.tga" for slot 16; null outside slots 1 to 27.
// FrameSlot is the reverse: the slot a frame file is loaded into, 0 for any other name. Both
// read one table of the names frameText builds, and leave frameTextC alone.
const char* FramePath(int slot);
int FrameSlot(const std::string& path);

#endif
