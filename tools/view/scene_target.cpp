// The scene framebuffer: a framebuffer object with one colour renderbuffer, its entry points
// fetched through SDL.
#include "tools/view/scene_target.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "platform/gl_fbo.h"

namespace {

FboCalls gl;
GLuint sceneFbo = 0;
int sceneWidth = 0;
int sceneHeight = 0;

void FlipRows(const std::vector<uint8_t>& rows, uint8_t* out, int width, int height) {
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + y * stride, rows.data() + (height - 1 - y) * stride, stride);
    }
}

void ReadRgba(uint8_t* out, int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    FlipRows(rows, out, width, height);
}

}  // namespace

bool MakeSceneTarget(int width, int height) {
    if (!LoadFboCalls(gl, SDL_GL_GetProcAddress)) return false;
    GLuint colour = 0;
    gl.genFramebuffers(1, &sceneFbo);
    gl.genRenderbuffers(1, &colour);
    gl.bindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    // No alpha channel, as the program's pixel format asks for none: the scene reads back opaque.
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth = width;
    sceneHeight = height;
    return complete;
}

void BindSceneTarget() { gl.bindFramebuffer(GL_FRAMEBUFFER, sceneFbo); }

void UnbindSceneTarget() { gl.bindFramebuffer(GL_FRAMEBUFFER, 0); }

void ShowSceneTarget(int x, int y, int zoom, int windowHeight) {
    // Into whichever framebuffer the window's picture is drawn in.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    int bottom = windowHeight - y - sceneHeight * zoom;
    gl.blitFramebuffer(0, 0, sceneWidth, sceneHeight, x, bottom, x + sceneWidth * zoom,
                       bottom + sceneHeight * zoom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void ReadSceneTarget(uint8_t* rgba) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    ReadRgba(rgba, sceneWidth, sceneHeight);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void ReadWindow(uint8_t* rgba, int width, int height) {
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    ReadRgba(rgba, width, height);
}
