// The numbered frame sets: Data/hk0S_NN.tga loaded into consecutive texture slots from 1 on.
#ifndef STAGE_GFX_FRAMES_H
#define STAGE_GFX_FRAMES_H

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

extern char frameTextC[32];
extern int TEMP_TL;

void AddNum(int d, char* s);
char* frameText(int set, int tens, int units);
void LoadTexture(int set, int count);
// InitializeGLScene calls it once, with the context current: sets 1, 2, 3 into slots 1 to 27.
void LoadTextures();

#endif
