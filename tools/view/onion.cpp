// Onion skin frames: found by replaying the character's ticks around the tick shown, drawn as
// the program draws a character but translucent, in the tint chosen (cool before and warm after
// unless told otherwise, or untinted).
#include "tools/view/onion.h"

#include <GL/gl.h>

#include <algorithm>

#include "app/window.h"
#include "tools/view/scene_target.h"
#include "gfx/frames.h"

namespace {

const float kOnionAlpha = 0.35f;

// The program's quad for a character (its draw offsets and mirroring), tinted and translucent.
void Ghost(const WinObject& o, float red, float green, float blue) {
    const int32_t* r = o.r;
    const int32_t slot = r[reg::frame];
    const GLuint tex = slot >= 0 && slot < TEXTURE_SLOTS ? CurrentFrames().textures[slot].texId : 0;
    const double x = static_cast<double>(r[reg::posX]) + r[reg::drawOffX] + r[reg::turnOffX];
    const double y = static_cast<double>(r[reg::posY]) + r[reg::drawOffY];
    const double w = r[reg::drawWidth], h = r[reg::drawHeight];
    const bool mirrored = r[reg::facing] != 1;
    glColor4f(red, green, blue, kOnionAlpha);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(mirrored ? 1.0f : 0.0f, 0.0f);
    glVertex2d(x, y + h);
    glTexCoord2f(mirrored ? 1.0f : 0.0f, 1.0f);
    glVertex2d(x, y);
    glTexCoord2f(mirrored ? 0.0f : 1.0f, 1.0f);
    glVertex2d(x + w, y);
    glTexCoord2f(mirrored ? 0.0f : 1.0f, 0.0f);
    glVertex2d(x + w, y + h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

Onion FindOnion(Session& s, int character, int k) {
    Onion onion;
    if (k < 1 || character < 0 || character >= TEMP_OC) return onion;
    const uint32_t now = s.tick;
    const int32_t shown = CurrentActors().OBJ[character].r[reg::frame];
    // Back: the last tick of each earlier frame, nearest first, then turned round.
    const uint32_t from = now > kOnionReach ? now - kOnionReach : 0;
    std::vector<WinObject> back = CharacterTicks(s, character, from, now);
    int32_t later = shown;
    for (size_t i = back.size(); i-- > 0 && static_cast<int>(onion.before.size()) < k;) {
        if (back[i].r[reg::frame] != later) {
            onion.before.push_back(back[i]);
            later = back[i].r[reg::frame];
        }
    }
    std::reverse(onion.before.begin(), onion.before.end());
    // Ahead: the first tick of each next frame.
    std::vector<WinObject> ahead = CharacterTicks(s, character, now, now + kOnionReach);
    int32_t earlier = shown;
    for (const WinObject& o : ahead) {
        if (static_cast<int>(onion.after.size()) >= k) break;
        if (o.r[reg::frame] != earlier) {
            onion.after.push_back(o);
            earlier = o.r[reg::frame];
        }
    }
    return onion;
}

void DrawOnion(const Onion& onion, ScenePlace place, int windowHeight, int tint) {
    const OnionTint& t = kOnionTint[tint >= 0 && tint < kOnionTints ? tint : 0];
    if (onion.before.empty() && onion.after.empty()) return;
    AimAtScene(place.x, place.y, place.zoom, windowHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (const WinObject& o : onion.before) Ghost(o, t.before[0], t.before[1], t.before[2]);
    for (const WinObject& o : onion.after) Ghost(o, t.after[0], t.after[1], t.after[2]);
    glColor4f(1, 1, 1, 1);
}
