// The OpenGL 1.1 entry points the browser's legacy OpenGL emulation lacks, made of those it has.
#include <GL/gl.h>

extern "C" void glVertex2d(GLdouble x, GLdouble y) {
    glVertex2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
}
