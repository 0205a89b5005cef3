// The framebuffer-object entry points, which OpenGL 1.1's headers do not declare, as one table
// loaded through whichever lookup the context came from (eglGetProcAddress, SDL_GL_GetProcAddress).
// Used by the headless backend and the viewer's scene target. Depends on GL/glext.h only.
#ifndef STAGE_PLATFORM_GL_FBO_H
#define STAGE_PLATFORM_GL_FBO_H

#include <GL/gl.h>
#include <GL/glext.h>
#include <type_traits>

struct FboCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};

// Fills calls through lookup; true when every entry point was found.
template <typename Lookup>
bool LoadFboCalls(FboCalls& calls, Lookup lookup) {
    auto load = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
        return fn != nullptr;
    };
    bool all = load(calls.genFramebuffers, "glGenFramebuffers");
    all = load(calls.bindFramebuffer, "glBindFramebuffer") && all;
    all = load(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer") && all;
    all = load(calls.checkFramebufferStatus, "glCheckFramebufferStatus") && all;
    all = load(calls.genRenderbuffers, "glGenRenderbuffers") && all;
    all = load(calls.bindRenderbuffer, "glBindRenderbuffer") && all;
    all = load(calls.renderbufferStorage, "glRenderbufferStorage") && all;
    all = load(calls.blitFramebuffer, "glBlitFramebuffer") && all;
    return all;
}

#endif
