// The interactive backend: one real SDL2 window with an OpenGL context, its events posted to the
// thread's queue as Windows messages, and a monotonic wall clock.
// main() is the program's own (sdl_main.cpp); SDL does not wrap it.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/key_table.h"
#include "platform/sdl/sdl_x11_hints.h"
#include "platform/sdl/sdl_x11_keys.h"
#include "platform/sdl/sdl_x11_loss.h"

namespace {

// The framebuffer a pixel-format descriptor asks for, in SDL's terms.
struct GlFormat {
    int red = 0, green = 0, blue = 0, alpha = 0;
    int depth = 0, stencil = 0;
    bool doubleBuffer = false;
    bool operator==(const GlFormat& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha &&
               depth == o.depth && stencil == o.stencil && doubleBuffer == o.doubleBuffer;
    }
};

// All state of the backend: the video subsystem, the one window and what it was opened with.
struct SdlBackend {
    bool videoUp = false;
    SDL_Window* window = nullptr;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool closed = false;          // DestroyWindow has taken it off the screen
    GlFormat format;              // what the window's visual was chosen for
    std::vector<SDL_GLContext> contexts;  // created and not yet deleted
    SDL_GLContext current = nullptr;
    bool lossPosted = false;      // the end of the run has been posted for a lost display
    bool destroyPosted = false;   // the close command has been posted for a destroyed window
};

SdlBackend sdl;

const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// The program's descriptor (24-bit colour, 16-bit depth, double buffer): the window is opened
// for it at once, so SetPixelFormat has to reopen it only for a different one.
GlFormat DefaultFormat() {
    GlFormat f;
    f.red = f.green = f.blue = 8;
    f.depth = 16;
    f.doubleBuffer = true;
    return f;
}

// Colour bits split as Windows drivers do when only the total is given.
void SplitColourBits(int bits, GlFormat* f) {
    if (bits <= 0) return;
    if (bits <= 15) {
        f->red = f->green = f->blue = 5;
    } else if (bits == 16) {
        f->red = f->blue = 5;
        f->green = 6;
    } else {
        f->red = f->green = f->blue = 8;
    }
}

GlFormat FormatFromDescriptor(const PIXELFORMATDESCRIPTOR& pfd) {
    GlFormat f;
    if (pfd.cRedBits || pfd.cGreenBits || pfd.cBlueBits) {
        f.red = pfd.cRedBits;
        f.green = pfd.cGreenBits;
        f.blue = pfd.cBlueBits;
    } else {
        SplitColourBits(pfd.cColorBits, &f);
    }
    f.alpha = pfd.cAlphaBits;
    f.depth = pfd.cDepthBits;
    f.stencil = pfd.cStencilBits;
    f.doubleBuffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return f;
}

// SDL on X11 picks the window's visual from these when the window is created.
void SetGlAttributes(const GlFormat& f) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, f.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, f.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, f.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, f.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, f.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, f.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, f.doubleBuffer ? 1 : 0);
    // OpenGL 1.1 immediate mode needs a compatibility context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void Shutdown() {
    // Without a connection any call of SDL's video or OpenGL functions would use the dead one.
    if (X11DisplayLost()) return;
    if (sdl.current != nullptr) SDL_GL_MakeCurrent(sdl.window, nullptr);
    sdl.current = nullptr;
    for (SDL_GLContext c : sdl.contexts) SDL_GL_DeleteContext(c);
    sdl.contexts.clear();
    if (sdl.window != nullptr) GuardedDestroyWindow(sdl.window);
    if (X11DisplayLost()) return;
    sdl.window = nullptr;
    if (sdl.videoUp) GuardedQuit();
    sdl.videoUp = false;
}

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The video drivers that can give a real window here: the one SDL_VIDEODRIVER names, else X11
// and Wayland when their display is set. Drivers without a display are not even tried, so that
// their client libraries print nothing.
std::vector<std::string> DriverCandidates() {
    if (HasEnv("SDL_VIDEODRIVER")) return {std::getenv("SDL_VIDEODRIVER")};
    std::vector<std::string> drivers;
    if (HasEnv("DISPLAY")) drivers.push_back("x11");
    if (HasEnv("WAYLAND_DISPLAY")) drivers.push_back("wayland");
    return drivers;
}

bool StartDriver(const std::string& driver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    CatchX11Errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (IsRealWindowDriver(SDL_GetCurrentVideoDriver())) return true;
    SDL_Quit();
    return false;
}

bool StartVideo() {
    if (sdl.videoUp) return true;
    // The program reports its own failures; SDL stays quiet.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
    // The close box becomes WM_CLOSE, not a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An ordinary window does not keep the screen saver off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetMainReady();
    for (const std::string& driver : DriverCandidates()) {
        if (!StartDriver(driver)) continue;
        sdl.videoUp = true;
        std::atexit(Shutdown);
        return true;
    }
    return false;
}

// Creates the window with the format's visual. The window manager draws its decorations
// outside this window, so the window itself is the client area. It is created hidden so that
// the window manager sees the frame hints before it first maps the window.
bool CreateNativeWindow(const GlFormat& format) {
    SetGlAttributes(format);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    sdl.window = SDL_CreateWindow(sdl.title.c_str(), sdl.x, sdl.y, sdl.width, sdl.height, flags);
    if (sdl.window == nullptr) return false;
    SetFixedFrameHints(sdl.window);
    WatchX11Window(sdl.window);
    if (sdl.visible) GuardedShowWindow(sdl.window, true);
    sdl.format = format;
    // Keys come as key messages only; no text input or input method.
    SDL_StopTextInput();
    return true;
}

bool IsOurContext(void* context) {
    for (SDL_GLContext c : sdl.contexts) {
        if (c == context) return true;
    }
    return false;
}

void PostKey(const SDL_KeyboardEvent& key) {
    SDL_Keymod mod = static_cast<SDL_Keymod>(key.keysym.mod);
    KeyInput in;
    in.scancode = key.keysym.scancode;
    in.down = key.state == SDL_PRESSED;
    in.repeat = key.repeat != 0;
    in.alt = (mod & KMOD_ALT) != 0;
    in.ctrl = (mod & KMOD_CTRL) != 0;
    in.numLock = (mod & KMOD_NUM) != 0;
    in.keycode = key.keysym.sym;
    ProgramEvent event;
    const bool posted = ProgramEventFromKey(in, &event);
    if (posted) PostProgramEvent(event);
    if (in.down) NoteKeyPressPosted(posted ? event.vk : 0);
}

// A lost display ends the run as a failure: the quit message with exit code 1, so the program
// still writes the end of its log. True once it is lost.
bool EndIfDisplayLost() {
    if (!X11DisplayLost()) return false;
    if (!sdl.lossPosted) PostQuitMessage(1);
    sdl.lossPosted = true;
    return true;
}

void PostWindowEvent(const SDL_WindowEvent& ev) {
    if (sdl.window == nullptr || ev.windowID != SDL_GetWindowID(sdl.window)) return;
    switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // The close box is the system menu's close command; its default handling sends WM_CLOSE.
        PostProgramEvent({ProgramEventKind::CloseBox});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostProgramEvent({ProgramEventKind::FocusLost});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostProgramEvent({ProgramEventKind::FocusGained});
        break;
    default:
        break;
    }
}

}  // namespace

bool BackendOpenWindow(const char* title, int x, int y, int clientWidth, int clientHeight,
                       bool visible) {
    if (!StartVideo()) return false;
    if (sdl.window != nullptr) {
        // Only a window already taken off the screen, with no context current, makes way.
        if (!sdl.closed || sdl.current != nullptr) return false;
        GuardedDestroyWindow(sdl.window);
        if (X11DisplayLost()) return false;
        sdl.window = nullptr;
    }
    sdl.closed = false;
    sdl.title = title;
    sdl.x = x;
    sdl.y = y;
    sdl.width = clientWidth;
    sdl.height = clientHeight;
    sdl.visible = visible;
    return CreateNativeWindow(DefaultFormat());
}

// The native window stays until the process ends, so that a context still current on it is
// released cleanly; it only goes off the screen here.
void BackendCloseWindow() {
    if (sdl.window != nullptr) GuardedShowWindow(sdl.window, false);
    sdl.visible = false;
    sdl.closed = true;
}

void BackendShowWindow(bool show) {
    if (sdl.window == nullptr || X11DisplayLost()) return;
    sdl.visible = show;
    GuardedShowWindow(sdl.window, show);
}

void BackendFocusWindow() {
    if (sdl.window == nullptr || X11DisplayLost()) return;
    SDL_RaiseWindow(sdl.window);
    SDL_SetWindowInputFocus(sdl.window);
}

// On X11, the server's key map: a key-up a window manager's grab kept from the window (a title-bar
// drag, its window menu) shows there at once, focus or not. Elsewhere (Wayland, where no client
// may read the keyboard, and offscreen) the keys posted: SDL's keyboard state is made of the
// events it was given, and it lets every key go when the window loses the focus.
bool BackendKeyDown(int vk) {
    const int down = sdl.window != nullptr ? X11KeyDown(sdl.window, vk) : -1;
    return down < 0 ? CoreKeyPosted(vk) : down == 1;
}

void BackendPollEvents() {
    if (!sdl.videoUp || EndIfDisplayLost()) return;
    SDL_Event ev;
    while (GuardedPollEvent(&ev)) {
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            PostKey(ev.key);
            break;
        case SDL_WINDOWEVENT:
            PostWindowEvent(ev.window);
            break;
        case SDL_QUIT:  // SIGINT or SIGTERM: closing the window ends the run cleanly
            PostProgramEvent({ProgramEventKind::Close});
            break;
        case SDL_SYSWMEVENT:
            NoteX11Event(ev);
            NoteX11KeyPress(ev);
            break;
        default:
            break;
        }
    }
    if (EndIfDisplayLost()) return;
    // A window another client destroyed ends the run as its close box does.
    if (X11WindowDestroyed() && !sdl.destroyPosted) {
        sdl.destroyPosted = true;
        PostProgramEvent({ProgramEventKind::CloseBox});
    }
}

unsigned int BackendClock() {
    auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<unsigned int>(ms);
}

// A descriptor other than the one the window was opened for needs a new visual: the native
// window is opened again in the same place, before any context exists on it.
bool BackendSetPixelFormat(const PIXELFORMATDESCRIPTOR* pfd) {
    if (sdl.window == nullptr || pfd == nullptr) return false;
    GlFormat wanted = FormatFromDescriptor(*pfd);
    if (wanted == sdl.format) return true;
    if (!sdl.contexts.empty()) return false;
    GuardedDestroyWindow(sdl.window);
    if (X11DisplayLost()) return false;
    sdl.window = nullptr;
    if (CreateNativeWindow(wanted)) return true;
    // The format cannot be had: keep a window with the one that worked before.
    CreateNativeWindow(sdl.format);
    return false;
}

// As wglCreateContext: the new context is not current until it is made so.
void* BackendCreateContext() {
    if (sdl.window == nullptr) return nullptr;
    SDL_GLContext previous = sdl.current;
    SDL_GLContext context = SDL_GL_CreateContext(sdl.window);
    if (context == nullptr) return nullptr;
    SDL_GL_MakeCurrent(sdl.window, previous);
    sdl.contexts.push_back(context);
    return context;
}

// The program paces itself by its clock, so presenting does not wait for the display.
bool BackendMakeCurrent(void* context) {
    if (X11DisplayLost()) {
        if (context == nullptr) sdl.current = nullptr;
        return context == nullptr;
    }
    if (context == nullptr) {
        SDL_GL_MakeCurrent(sdl.window, nullptr);
        sdl.current = nullptr;
        return true;
    }
    if (sdl.window == nullptr || !IsOurContext(context)) return false;
    if (SDL_GL_MakeCurrent(sdl.window, static_cast<SDL_GLContext>(context)) != 0) return false;
    sdl.current = static_cast<SDL_GLContext>(context);
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Contexts this backend did not create are left alone.
void BackendDeleteContext(void* context) {
    if (context == nullptr || !IsOurContext(context)) return;
    if (context == sdl.current) BackendMakeCurrent(nullptr);
    if (!X11DisplayLost()) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    for (auto it = sdl.contexts.begin(); it != sdl.contexts.end(); ++it) {
        if (*it == context) {
            sdl.contexts.erase(it);
            break;
        }
    }
}

void BackendSwapBuffers() {
    if (sdl.window != nullptr && sdl.current != nullptr && !X11DisplayLost()) SDL_GL_SwapWindow(sdl.window);
}
