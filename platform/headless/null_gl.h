// The null driver: takes every entry point of gl_functions.h, draws nothing, and answers the
// queries the program and SOIL make as a driver would.
#ifndef STAGE_PLATFORM_HEADLESS_NULL_GL_H
#define STAGE_PLATFORM_HEADLESS_NULL_GL_H

#include "platform/headless/gl_route.h"

// GL_RENDERER of the null driver.
extern const char* const kNullGlRenderer;

// The null driver's queries, one function each under the entry point's own name. Their state
// (texture names handed out, the pixel store alignments, the viewport, the bound texture) is one
// per process, as a run has one context.
namespace null_gl {
#define STAGE_NULL_GL_QUERY(ret, name, params, args) ret name params;
STAGE_GL_QUERIES(STAGE_NULL_GL_QUERY)
#undef STAGE_NULL_GL_QUERY
}  // namespace null_gl

// The same as a table: the queries' slots, and every command's empty.
GlCalls NullGlCalls();

#endif
