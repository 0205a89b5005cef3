// The scene framebuffer: a framebuffer object with one colour texture, its entry points fetched
// through SDL, shown in the window as textured rectangles and read back whole.
#include "tools/view/scene_target.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gl_fbo.h"

namespace {

FboCalls gl;
PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
GLuint sceneFbo = 0;
GLuint sceneTexture = 0;
int sceneWidth = 0;
int sceneHeight = 0;

// OpenGL hands rows over bottom first. With a height of 480, output row 0 is copied from row 479.
void FlipRows(const std::vector<uint8_t>& rows, uint8_t* out, int width, int height) {
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + y * stride, rows.data() + (height - 1 - y) * stride, stride);
    }
}

// Rows first to first + count - 1 of the framebuffer (from its bottom) read as RGBA.
void ReadRows(uint8_t* out, int width, int first, int count) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, first, width, count, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

void ReadRgba(uint8_t* out, int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    ReadRows(rows.data(), width, 0, height);
    FlipRows(rows, out, width, height);
}

}  // namespace

bool MakeSceneTarget(int width, int height) {
    if (!LoadFboCalls(gl, SDL_GL_GetProcAddress)) return false;
    framebufferTexture2D =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    if (framebufferTexture2D == nullptr) return false;
    // RGBA, as it reads back as it is stored (a copy, where RGB is converted pixel by pixel); the
    // program blends with the source's alpha only, so the alpha stored changes none of its colours,
    // and the scene reads back opaque.
    glGenTextures(1, &sceneTexture);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.genFramebuffers(1, &sceneFbo);
    gl.bindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
    bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth = width;
    sceneHeight = height;
    return complete;
}

void BindSceneTarget() { gl.bindFramebuffer(GL_FRAMEBUFFER, sceneFbo); }

void UnbindSceneTarget() { gl.bindFramebuffer(GL_FRAMEBUFFER, 0); }

void AimAtScene(int x, int y, int zoom, int windowHeight) {
    glViewport(x, windowHeight - y - sceneHeight * zoom, sceneWidth * zoom, sceneHeight * zoom);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, sceneWidth, sceneHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ShowSceneTarget(int x, int y, int zoom, int windowHeight, const SceneRect* rects, int count) {
    if (count <= 0) return;
    // Into whichever framebuffer the window's picture is drawn in: one textured rectangle for
    // each part, sampled at its pixels' centres (nearest), drawn in one go.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glViewport(0, 0, std::max(1, x + sceneWidth * zoom), windowHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, std::max(1, x + sceneWidth * zoom), windowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float sw = static_cast<float>(sceneWidth), sh = static_cast<float>(sceneHeight);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        const SceneRect& r = rects[i];
        // The texture's rows are bottom first: scene row y from the top is texture row h - 1 - y.
        const float s0 = r.x / sw, s1 = (r.x + r.w) / sw;
        const float t0 = (sh - r.y) / sh, t1 = (sh - r.y - r.h) / sh;
        const float x0 = static_cast<float>(x + r.x * zoom), x1 = static_cast<float>(x + (r.x + r.w) * zoom);
        const float y0 = static_cast<float>(y + r.y * zoom), y1 = static_cast<float>(y + (r.y + r.h) * zoom);
        glTexCoord2f(s0, t0);
        glVertex2f(x0, y0);
        glTexCoord2f(s1, t0);
        glVertex2f(x1, y0);
        glTexCoord2f(s1, t1);
        glVertex2f(x1, y1);
        glTexCoord2f(s0, t1);
        glVertex2f(x0, y1);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void ReadSceneRows(uint8_t* rgba, int first, int count) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    ReadRows(rgba, sceneWidth, first, count);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void ReadSceneTarget(uint8_t* rgba) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    ReadRgba(rgba, sceneWidth, sceneHeight);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    for (size_t i = 3; i < static_cast<size_t>(sceneWidth) * sceneHeight * 4; i += 4) rgba[i] = 255;
}

void ReadWindow(uint8_t* rgba, int width, int height) {
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer's content is undefined after a swap, so the window has to be read before it.
    glReadBuffer(GL_BACK);
    ReadRgba(rgba, width, height);
}
