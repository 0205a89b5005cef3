// The null driver: takes every entry point of gl_functions.h, draws nothing, and answers the
// queries the program and SOIL make as a driver would.
#ifndef STAGE_PLATFORM_HEADLESS_NULL_GL_H
#define STAGE_PLATFORM_HEADLESS_NULL_GL_H

#include "platform/headless/gl_route.h"

// GL_RENDERER of the null driver.
extern const char* const kNullGlRenderer;

// The table of the null driver's entry points: the queries' answers, and every command's slot
// empty. Its state (texture names handed out, the pixel store alignments, the viewport, the bound
// texture) is one per process, as a run has one context.
GlCalls NullGlCalls();

#endif
