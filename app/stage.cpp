// WinMain: start-up in its fixed order, the non-blocking main loop that interleaves window
// messages with ticks at 60 per second on average, and shutdown.
#include "app/stage.h"

#include <GL/gl.h>
#include <SOIL/SOIL.h>
#include <cstdio>

#include "actors/character.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/script.h"
#include "app/clock.h"
#include "app/test_image.h"
#include "app/window.h"
#include "diag/log.h"
#include "diag/messages.h"
#include "gfx/draw.h"
#include "gfx/png_check.h"

bool Running = false;
unsigned int nextDraw;
int fps60t = 1;
unsigned int test_png_tex = 0;

namespace {

const unsigned int kFirstTickDelay = 50;

void LogScriptOutcome() {
    if (scrLoadFail == 0) {
        Log(kLogAllLoaded, &lognull, false);
    } else if (scrLoadFail == 1) {
        Log(kLogFailedOne, &lognull, false);
    } else {
        Log(kLogFailedMany, &scrLoadFail, false);
        Log(kLogFailedManyEnd, &lognull, false);
    }
}

void RunTick() {
    ParseCommands();
    DrawGLScene();
    FrameSwitch();
}

// Each pass either handles one message or, with the queue empty and the tick due, runs one tick.
// Returns the quit message's exit code.
WPARAM RunMainLoop() {
    MSG msg = {};
    while (Running) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                Running = false;
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else if (ReadClock() >= nextDraw) {
            RunTick();
        }
    }
    return msg.wParam;
}

int StartupFailure(const char* what) {
    std::fprintf(stderr, "stage: %s; without a display, run build/stage-record to record a run headless\n",
                 what);
    return 1;
}

}  // namespace

int DrawGLScene() {
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < TEMP_OC; ++i) {
        AdvanceScript(&OBJ[i]);
        DrawCurrent(&OBJ[i]);
    }
    SwapBuffers(hDC);
    return 1;
}

void FrameSwitch() {
    if (fps60t == 3) {
        nextDraw += 16;
        fps60t = 1;
    } else {
        nextDraw += 17;
        fps60t += 1;
    }
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    if (!RegisterWindowClass(hInstance)) return 0;
    hwnd = CreateMainWindow(hInstance);
    if (hwnd == NULL) return StartupFailure("cannot open the 640 x 480 OpenGL window (no display, or no OpenGL on it)");
    if (!EnableOpenGL()) {
        ReleaseOpenGL();
        return StartupFailure("cannot create an OpenGL context for the window");
    }
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    InitializeGLScene();
    LoadScripts();
    Running = true;
    nextDraw = ReadClock() + kFirstTickDelay;
    CreateLog();
    LogScriptOutcome();
    PlaceCharacters();
    // SOIL sees the test image only once it has passed the check; otherwise it is as broken.
    if (CheckPngFile(kTestImagePath) == PngRefusal::None) {
        test_png_tex = SOIL_load_OGL_texture(kTestImagePath, SOIL_LOAD_AUTO, SOIL_CREATE_NEW_ID,
                                             kTestImageFlags);
    }
    WPARAM exitCode = RunMainLoop();
    Log(kLogEnd, &lognull, false);
    ReleaseOpenGL();
    return static_cast<int>(exitCode);
}
