// Where a headless run's OpenGL calls go: a table of the entry points of gl_functions.h, pointed
// either at the null driver (a run that writes no pixels) or at the loaded driver's functions.
#ifndef STAGE_PLATFORM_HEADLESS_GL_ROUTE_H
#define STAGE_PLATFORM_HEADLESS_GL_ROUTE_H

#include <GL/gl.h>

#include "platform/headless/gl_functions.h"

struct GlCalls {
#define STAGE_GL_SLOT(ret, name, params, args) ret(GLAPIENTRY* name) params = nullptr;
    STAGE_GL_FUNCTIONS(STAGE_GL_SLOT)
#undef STAGE_GL_SLOT
};

// Fills calls through lookup (eglGetProcAddress); true when every entry point was found.
bool LoadGlCalls(GlCalls& calls, void* (*lookup)(const char*));

// From now on this process's calls of those entry points go to calls (which must be complete).
// Until the first call they go to the null driver, as calls without a current context do nothing.
void RouteGl(const GlCalls& calls);

#endif
