// The null driver's entry points. The commands (drawing, state and matrix calls) have none: they do
// nothing. Texture names count up from 1 and are never reused (as Mesa hands them out); the
// queries answer from the little state kept, or as a software rasteriser would (the largest
// texture: 16384).
#include "platform/headless/null_gl.h"

const char* const kNullGlRenderer = "stage null driver (draws nothing)";

namespace {

struct NullState {
    GLuint nextTexture = 1;
    GLuint bound2d = 0;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
    GLint viewport[4] = {0, 0, 0, 0};
};

NullState state;

}  // namespace

namespace null_gl {

void glBindTexture(GLenum target, GLuint texture) {
    if (target == GL_TEXTURE_2D) state.bound2d = texture;
}

void glGenTextures(GLsizei n, GLuint* textures) {
    if (textures == nullptr) return;
    for (GLsizei i = 0; i < n; ++i) {
        if (state.nextTexture == 0) state.nextTexture = 1;
        textures[i] = state.nextTexture++;
    }
}

void glGetIntegerv(GLenum pname, GLint* params) {
    if (params == nullptr) return;
    switch (pname) {
    case GL_UNPACK_ALIGNMENT: *params = state.unpackAlignment; break;
    case GL_PACK_ALIGNMENT: *params = state.packAlignment; break;
    case GL_MAX_TEXTURE_SIZE: *params = 16384; break;
    case GL_TEXTURE_BINDING_2D: *params = static_cast<GLint>(state.bound2d); break;
    case GL_VIEWPORT:
        for (int i = 0; i < 4; ++i) params[i] = state.viewport[i];
        break;
    default: break;  // an enum the null driver does not know: nothing is written, as on an error
    }
}

// Only the alignments 1, 2, 4 and 8 are taken, as OpenGL takes them.
void glPixelStorei(GLenum pname, GLint param) {
    if (param != 1 && param != 2 && param != 4 && param != 8) return;
    if (pname == GL_UNPACK_ALIGNMENT) state.unpackAlignment = param;
    if (pname == GL_PACK_ALIGNMENT) state.packAlignment = param;
}

const GLubyte* glGetString(GLenum name) {
    const char* text = nullptr;
    switch (name) {
    case GL_VENDOR: text = "stage"; break;
    case GL_RENDERER: text = kNullGlRenderer; break;
    case GL_VERSION: text = "1.1"; break;
    case GL_EXTENSIONS: text = ""; break;
    default: break;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    if (w < 0 || h < 0) return;
    state.viewport[0] = x;
    state.viewport[1] = y;
    state.viewport[2] = w;
    state.viewport[3] = h;
}

}  // namespace null_gl

GlCalls NullGlCalls() {
    GlCalls c;
#define STAGE_NULL_GL_SLOT(ret, name, params, args) c.name = null_gl::name;
    STAGE_GL_QUERIES(STAGE_NULL_GL_SLOT)
#undef STAGE_NULL_GL_SLOT
    return c;
}
