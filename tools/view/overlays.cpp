// The ground lines and origins, in the scene's own coordinates (640 x 480, y down), over the
// scene as the window shows it.
#include "tools/view/overlays.h"

#include <GL/gl.h>

#include "app/window.h"
#include "tools/view/scene_target.h"

void DrawOverlays(const ShownTick& shown, ScenePlace place, int windowHeight) {
    AimAtScene(place.x, place.y, place.zoom, windowHeight);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBegin(GL_LINES);
    for (int i = 0; i < TEMP_OC; ++i) {
        const int32_t* r = shown.obj[i].r;
        const double ground = static_cast<double>(r[reg::posY]) + r[reg::drawOffY] + r[reg::drawHeight] - 0.5;
        glColor3f(0.3f, 0.9f, 0.4f);
        glVertex2d(0, ground);
        glVertex2d(winX, ground);
        const double x = r[reg::posX] + 0.5, y = r[reg::posY] + 0.5;
        glColor3f(1.0f, 0.85f, 0.2f);
        glVertex2d(x - 6, y);
        glVertex2d(x + 7, y);
        glVertex2d(x, y - 6);
        glVertex2d(x, y + 7);
    }
    glEnd();
    glColor3f(1, 1, 1);
}
