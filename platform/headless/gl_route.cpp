// The OpenGL entry points of gl_functions.h, defined in the executable itself: the program's
// calls (and SOIL's, which the dynamic linker binds to the executable's definitions first) go
// through one table, so a run can take them on the null driver without loading any OpenGL
// library, or on the driver loaded through EGL when it draws. A command whose slot is empty (the
// null driver's, every one) returns at once: a run without images makes some forty a tick.
#include "platform/headless/gl_route.h"

#include "platform/headless/null_gl.h"

namespace {

GlCalls route = NullGlCalls();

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

void RouteGl(const GlCalls& calls) { route = calls; }

extern "C" {
#define STAGE_GL_QUERY(ret, name, params, args) \
    GLAPI ret GLAPIENTRY name params { return route.name args; }
STAGE_GL_QUERIES(STAGE_GL_QUERY)
#undef STAGE_GL_QUERY
#define STAGE_GL_COMMAND(ret, name, params, args)   \
    GLAPI ret GLAPIENTRY name params {              \
        if (route.name != nullptr) route.name args; \
    }
STAGE_GL_COMMANDS(STAGE_GL_COMMAND)
#undef STAGE_GL_COMMAND
}
