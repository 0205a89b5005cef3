// WinMain and its parts: start-up in its fixed order, the non-blocking main loop that interleaves
// window messages with ticks at 60 per second on average, and shutdown.
#include "actors/loader.h"
#include "app/stage.h"

#include <GL/gl.h>
#include <SOIL/SOIL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "actors/actors.h"
#include "actors/controls.h"
#include "platform/clock.h"
#include "app/program_state.h"
#include "app/startup_image.h"
#include "app/window.h"
#include "diag/log.h"
#include "diag/messages.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/png_check.h"

namespace {

const unsigned int kFirstTickDelay = 50;
// GetAsyncKeyState's bit for a key that is down.
const SHORT kAsyncKeyDown = static_cast<SHORT>(0x8000);
// A key-up's lParam: repeat count 1, the key down before (bit 30) and going up (bit 31).
const LPARAM kLostKeyUpParam = static_cast<LPARAM>(0xC0000001u);

void LogScriptOutcome() {
    int& scrLoadFail = CurrentScripts().scrLoadFail;
    if (scrLoadFail == 0) {
        Log(kLogAllLoaded, &lognull, false);
    } else if (scrLoadFail == 1) {
        Log(kLogFailedOne, &lognull, false);
    } else {
        Log(kLogFailedMany, &scrLoadFail, false);
        Log(kLogFailedManyEnd, &lognull, false);
    }
}

int StartupFailure(const char* what) {
    std::fprintf(stderr, "stage: %s; without a display, run build/stage-record to record a run headless\n",
                 what);
    return 1;
}

}  // namespace

WindowOpening OpenProgramWindow(HINSTANCE hInstance) {
    MainWindow& w = CurrentWindow();
    if (!RegisterWindowClass(hInstance)) return WindowOpening::NoClass;
    w.hwnd = CreateMainWindow(hInstance);
    if (w.hwnd == NULL) return WindowOpening::NoWindow;
    if (!EnableOpenGL()) {
        ReleaseOpenGL();
        return WindowOpening::NoContext;
    }
    ShowWindow(w.hwnd, SW_SHOW);
    SetFocus(w.hwnd);
    return WindowOpening::Opened;
}

int InitializeGLScene() {
    SetPixelProjection();
    LoadTextures();
    SetClearAndBlending();
    return 1;
}

void LoadProgram() {
    InitializeGLScene();
    LoadScripts();
    LoopClock& loop = CurrentLoop();
    loop.Running = true;
    loop.nextDraw = ReadClock() + kFirstTickDelay;
    CreateLog();
    LogScriptOutcome();
    PlaceCharacters();
    // SOIL sees the test image only once it has passed the check; otherwise it is as broken.
    if (CheckPngFile(kTestImagePath) == PngRefusal::None) {
        CurrentProgram()->loaded.test_png_tex = SOIL_load_OGL_texture(kTestImagePath, SOIL_LOAD_AUTO,
                                                                       SOIL_CREATE_NEW_ID, kTestImageFlags);
    }
}

void UnloadProgram() {
    UnloadTextures();
    unsigned int& test = CurrentProgram()->loaded.test_png_tex;
    if (test != 0) {
        GLuint name = test;
        glDeleteTextures(1, &name);
    }
    test = 0;
}

bool TakeMessage(MSG& msg) {
    if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // The pass ends without a tick and the loop stops, so msg still holds the quit message
        // whose wParam StopProgram returns.
        CurrentLoop().Running = false;
    } else {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

namespace {

// The keys the program holds as down that the system no longer has down: a window manager's grab
// (its title bar dragged, its window menu open) took their key-ups, and no menu or move loop
// message came to say so. Each gets the key-up it lost, posted after the tick that saw it down
// (the held keys after a tick are the ones it saw), so even a tap shorter than a tick is seen once.
// After most ticks no key is down: the table's words ORed together in line say so (a call to
// memcmp with a table of keys all up cost more, every tick), and only otherwise is the table read
// eight codes at a time.
void PostLostKeyUps() {
    const KeyTables& k = CurrentKeys();
    const int kWord = static_cast<int>(sizeof(uint64_t));
    uint64_t any = 0;
    for (int first = 0; first < 256; first += 2 * kWord) {
        uint64_t low = 0, high = 0;
        std::memcpy(&low, k.key + first, sizeof low);
        std::memcpy(&high, k.key + first + kWord, sizeof high);
        any |= low | high;
    }
    if (any == 0) return;
    const HWND window = CurrentWindow().hwnd;
    for (int first = 0; first < 256; first += kWord) {
        uint64_t down = 0;
        std::memcpy(&down, k.key + first, sizeof down);
        if (down == 0) continue;
        for (int vk = std::max(first, 1); vk < first + kWord && vk <= 254; ++vk) {
            if (!k.key[vk] || k.rel[vk] || (GetAsyncKeyState(vk) & kAsyncKeyDown) != 0) continue;
            PostMessageA(window, WM_KEYUP, static_cast<WPARAM>(vk), kLostKeyUpParam);
        }
    }
}

}  // namespace

void MainLoopPass(MSG& msg) {
    const LoopClock& loop = CurrentLoop();
    if (!TakeMessage(msg) && ReadClock() >= loop.nextDraw) {
        Tick();
        PostLostKeyUps();
    }
}

void Tick() {
    ParseCommands();
    DrawGLScene();
    SceneDone(true);
    FrameSwitch();
    TickDone();
}

int DrawGLScene() {
    glClear(GL_COLOR_BUFFER_BIT);
    AdvanceCharacters(true);
    SwapBuffers(CurrentWindow().hDC);
    return 1;
}

int StopProgram(const MSG& msg) {
    Log(kLogEnd, &lognull, false);
    CloseLog();
    ReleaseOpenGL();
    return static_cast<int>(msg.wParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    ProgramScope scope(program);
    switch (OpenProgramWindow(hInstance)) {
    case WindowOpening::Opened: break;
    case WindowOpening::NoClass: return 0;
    case WindowOpening::NoWindow:
        return StartupFailure("cannot open the 640 x 480 OpenGL window (no display, or no OpenGL on it)");
    case WindowOpening::NoContext: return StartupFailure("cannot create an OpenGL context for the window");
    }
    LoadProgram();
    MSG msg = {};
    while (CurrentLoop().Running) MainLoopPass(msg);
    return StopProgram(msg);
}
