// The background chosen, through the program's own clear colour; the checkerboard composed on
// the CPU from the scene read back, where its pixels are the key grey the scene was cleared to.
#include "tools/view/background.h"

#include <GL/gl.h>

#include <vector>

#include "app/window.h"
#include "tools/view/scene_target.h"

const char* const kBackgroundNames[kBackgrounds] = {"black", "grey", "checkerboard"};

namespace {

// The key the checkerboard replaces: a grey no frame is likely to hold exactly, so that the
// edges the program blends over it still look right on the light and dark squares.
const uint8_t kKey[3] = {127, 128, 129};
const int kSquare = 16;

GLuint checkerTexture = 0;

}  // namespace

void ApplyBackground(Background b) {
    if (b == kGrey) glClearColor(0.5f, 0.5f, 0.5f, 4.0f);
    else if (b == kChecker) glClearColor(kKey[0] / 255.0f, kKey[1] / 255.0f, kKey[2] / 255.0f, 4.0f);
    else glClearColor(0.0f, 0.0f, 0.0f, 4.0f);
}

void ShowScene(Background b, ScenePlace place, int windowHeight, const SceneRect* rects, int count) {
    if (b != kChecker) {
        ShowSceneTarget(place.x, place.y, place.zoom, windowHeight, rects, count);
        return;
    }
    if (count <= 0) return;
    std::vector<uint8_t> rgba(static_cast<size_t>(winX) * winY * 4);
    ReadSceneTarget(rgba.data());
    for (int y = 0; y < winY; ++y) {
        for (int x = 0; x < winX; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * winX + x) * 4];
            if (p[0] != kKey[0] || p[1] != kKey[1] || p[2] != kKey[2]) continue;
            const uint8_t shade = ((x / kSquare + y / kSquare) % 2) ? 153 : 102;
            p[0] = p[1] = p[2] = shade;
        }
    }
    if (checkerTexture == 0) glGenTextures(1, &checkerTexture);
    glBindTexture(GL_TEXTURE_2D, checkerTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, winX, winY, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glViewport(place.x, windowHeight - place.y - winY * place.zoom, winX * place.zoom, winY * place.zoom);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}
