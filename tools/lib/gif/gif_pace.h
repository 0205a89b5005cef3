// How recorded runs become GIFs that play at real speed: every third tick (60 ticks a second)
// shown for 5/100 s, ticks 1, 4, 7, ...
#ifndef STAGE_TOOLS_LIB_GIF_GIF_PACE_H
#define STAGE_TOOLS_LIB_GIF_GIF_PACE_H

const unsigned kGifTickStride = 3;
const int kGifDelayCs = 5;

// Whether tick (from 1) is one of the GIF's pictures.
inline bool IsGifTick(unsigned tick) { return tick >= 1 && (tick - 1) % kGifTickStride == 0; }

#endif
