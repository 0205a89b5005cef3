// Sprite drawing: a character's registers become one textured quad, mirrored unless facing is 1.
#include <windows.h>

#include <GL/gl.h>

#include "actors/tick_hooks.h"
#include "gfx/draw.h"
#include "gfx/frames.h"

namespace {

// Signed 32-bit sum that wraps around instead of overflowing.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void Corner(float s, float t, int32_t x, int32_t y) {
    glTexCoord2f(s, t);
    glVertex2d(static_cast<double>(x), static_cast<double>(y));
}

}  // namespace

void DrawCurrent(const WinObject* obj) {
    const int32_t* r = obj->r;
    glDrawTGA(r[reg::frame], Add(Add(r[reg::posX], r[reg::drawOffX]), r[reg::turnOffX]),
              Add(r[reg::posY], r[reg::drawOffY]), r[reg::drawWidth], r[reg::drawHeight],
              r[reg::facing]);
}

void glDrawTGA(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t facing) {
    // A slot outside the table is drawn as slot 0 is: no texture, a white rectangle.
    GLuint texId = slot >= 0 && slot < TEXTURE_SLOTS ? CurrentFrames().textures[slot].texId : 0;
    int32_t right = Add(x, w);
    int32_t bottom = Add(y, h);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texId);
    glEnable(GL_TEXTURE_2D);
    glLoadIdentity();
    glBegin(GL_QUADS);
    if (facing == 1) {
        Corner(0.0f, 0.0f, x, bottom);
        Corner(0.0f, 1.0f, x, y);
        Corner(1.0f, 1.0f, right, y);
        Corner(1.0f, 0.0f, right, bottom);
    } else {
        Corner(0.0f, 0.0f, right, bottom);
        Corner(0.0f, 1.0f, right, y);
        Corner(1.0f, 1.0f, x, y);
        Corner(1.0f, 0.0f, x, bottom);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    const TickHooks* hooks = CurrentTickHooks();
    if (hooks != nullptr && hooks->afterDraw != nullptr) {
        hooks->afterDraw(SpriteDrawn{texId, x, y, right, bottom, facing}, hooks->user);
    }
}
