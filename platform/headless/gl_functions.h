// The OpenGL 1.1 entry points a headless run takes: the program's own calls, SOIL's and this
// backend's, one row each as GL_FUNCTION(return type, name, (parameters), (arguments)). The
// router defines each name once and the null driver answers each query. The queries answer or
// keep state the null driver keeps (texture names, the bound texture, alignments, the viewport);
// the commands only draw or set drawing state, which the null driver has none of.
#ifndef STAGE_PLATFORM_HEADLESS_GL_FUNCTIONS_H
#define STAGE_PLATFORM_HEADLESS_GL_FUNCTIONS_H

// Keeps the OpenGL signatures as macro lists that produce no code until a user passes in a row
// macro, so the slot table, the lookups by name, the router's definitions and the null driver's
// declarations all come from the same rows. Parameters and arguments sit in their own parentheses
// so that their commas do not split a row into more macro arguments. Which list a row is in
// decides its unrouted behaviour: a query is forwarded to the function of the same name in
// null_gl, which must therefore exist, while a command falls through without a return value and
// leaves its output memory untouched, as glReadPixels does with pixels.
#define STAGE_GL_QUERIES(GL_FUNCTION)                                                                            \
    GL_FUNCTION(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                         \
    GL_FUNCTION(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))                               \
    GL_FUNCTION(void, glGetIntegerv, (GLenum pname, GLint* params), (pname, params))                             \
    GL_FUNCTION(const GLubyte*, glGetString, (GLenum name), (name))                                              \
    GL_FUNCTION(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                \
    GL_FUNCTION(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

// Each returns void.
#define STAGE_GL_COMMANDS(GL_FUNCTION)                                                                           \
    GL_FUNCTION(void, glBegin, (GLenum mode), (mode))                                                            \
    GL_FUNCTION(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                         \
    GL_FUNCTION(void, glClear, (GLbitfield mask), (mask))                                                        \
    GL_FUNCTION(void, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))              \
    GL_FUNCTION(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))                                   \
    GL_FUNCTION(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                      \
    GL_FUNCTION(void, glDisable, (GLenum cap), (cap))                                                            \
    GL_FUNCTION(void, glEnable, (GLenum cap), (cap))                                                             \
    GL_FUNCTION(void, glEnd, (void), ())                                                                         \
    GL_FUNCTION(void, glFlush, (void), ())                                                                       \
    GL_FUNCTION(void, glHint, (GLenum target, GLenum mode), (target, mode))                                      \
    GL_FUNCTION(void, glLoadIdentity, (void), ())                                                                \
    GL_FUNCTION(void, glMatrixMode, (GLenum mode), (mode))                                                       \
    GL_FUNCTION(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),         \
                (l, r, b, t, n, f))                                                                              \
    GL_FUNCTION(void, glReadPixels,                                                                              \
                (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid* pixels),            \
                (x, y, w, h, format, type, pixels))                                                              \
    GL_FUNCTION(void, glShadeModel, (GLenum mode), (mode))                                                       \
    GL_FUNCTION(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                              \
    GL_FUNCTION(void, glTexImage2D,                                                                              \
                (GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,          \
                 GLenum format, GLenum type, const GLvoid* pixels),                                              \
                (target, level, internalFormat, w, h, border, format, type, pixels))                             \
    GL_FUNCTION(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))    \
    GL_FUNCTION(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))      \
    GL_FUNCTION(void, glVertex2d, (GLdouble x, GLdouble y), (x, y))

// Joins both lists for the uses that treat queries and commands alike: the slots of GlCalls and
// the lookups in LoadGlCalls. Rows follow one another with no separator, so the macro passed in
// must end its own declaration or statement. The row for glEnd, for example, becomes a function
// pointer member named glEnd that starts as null, and then a lookup of the string "glEnd" stored
// in that member. A row added to either list thus becomes a requirement on the loaded driver: if
// its lookup returns null, LoadGlCalls returns false, and OpenDisplay terminates the display and
// fails before RouteGl is reached.
#define STAGE_GL_FUNCTIONS(GL_FUNCTION) STAGE_GL_QUERIES(GL_FUNCTION) STAGE_GL_COMMANDS(GL_FUNCTION)

#endif
