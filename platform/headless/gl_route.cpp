// The OpenGL entry points of gl_functions.h, defined in the executable itself: the program's
// calls (and SOIL's, which the dynamic linker binds to the executable's definitions first) go to
// the null driver, without any OpenGL library loaded, or through one table to the driver loaded
// through EGL when a run draws. On the null driver a command returns at once and a query is the
// null driver's own function: a run without images makes some forty calls a tick, which inlined
// (cmake/options.cmake) cost next to nothing.
#include "platform/headless/gl_route.h"

#include "platform/headless/null_gl.h"

namespace {

GlCalls route;
bool routed = false;   // RouteGl has pointed route at a loaded driver

}  // namespace

bool LoadGlCalls(GlCalls& calls, void* (*lookup)(const char*)) {
    bool all = true;
#define STAGE_GL_LOAD(ret, name, params, args)                              \
    calls.name = reinterpret_cast<decltype(calls.name)>(lookup(#name));     \
    all = all && calls.name != nullptr;
    STAGE_GL_FUNCTIONS(STAGE_GL_LOAD)
#undef STAGE_GL_LOAD
    return all;
}

void RouteGl(const GlCalls& calls) {
    route = calls;
    routed = true;
}

extern "C" {
#define STAGE_GL_QUERY(ret, name, params, args) \
    GLAPI ret GLAPIENTRY name params { return routed ? route.name args : null_gl::name args; }
STAGE_GL_QUERIES(STAGE_GL_QUERY)
#undef STAGE_GL_QUERY
#define STAGE_GL_COMMAND(ret, name, params, args)   \
    GLAPI ret GLAPIENTRY name params {              \
        if (routed) route.name args;                \
    }
STAGE_GL_COMMANDS(STAGE_GL_COMMAND)
#undef STAGE_GL_COMMAND
}
