// The numbered frame sets: Data/hk0S_NN.tga loaded into consecutive texture slots from 1 on.
#ifndef STAGE_GFX_FRAMES_H
#define STAGE_GFX_FRAMES_H

extern char frameTextC[32];
extern int TEMP_TL;

void AddNum(int d, char* s);
char* frameText(int set, int tens, int units);
void LoadTexture(int set, int count);
// InitializeGLScene calls it once, with the context current: sets 1, 2, 3 into slots 1 to 27.
void LoadTextures();

#endif
