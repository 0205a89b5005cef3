// Sprite drawing: one character as one textured, possibly mirrored quad in window pixels.
#ifndef STAGE_GFX_DRAW_H
#define STAGE_GFX_DRAW_H

#include <cstdint>

#include "actors/character.h"

// The scene pass calls it once per active character per tick, after its script has advanced.
void DrawCurrent(const WinObject* obj);
void glDrawTGA(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t facing);

#endif
