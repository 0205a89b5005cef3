// The back buffer's test: drivers that flip between buffers, or give an undefined one, show
// another shade (or garbage) after some swap; a driver that keeps it shows the last each time.
#include "tools/view/kept_back_buffer.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>

bool BackBufferKept(SDL_Window* window) {
    const int kTries = 4;
    bool kept = true;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_PIXEL_MODE_BIT);
    glDisable(GL_SCISSOR_TEST);
    glReadBuffer(GL_BACK);
    for (int i = 0; i < kTries; ++i) {
        const unsigned char shade = static_cast<unsigned char>(12 + i);
        glClearColor(shade / 255.0f, shade / 255.0f, shade / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        unsigned char got[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, got);
        kept = kept && got[0] == shade && got[1] == shade && got[2] == shade;
    }
    glPopAttrib();
    return kept;
}
