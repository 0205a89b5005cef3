// The program's whole mutable state as one value, made of the parts each module owns, and the
// program's own instance. As with a Dear ImGui context, a tool may make a value of its own current
// (every function then acts on it), copy one whole for a snapshot and compare two.
#ifndef STAGE_APP_PROGRAM_STATE_H
#define STAGE_APP_PROGRAM_STATE_H

#include "actors/actors.h"
#include "app/loop_clock.h"
#include "app/window.h"
#include "gfx/frames.h"
#include "input/keys.h"

struct ProgramState {
    Actors actors;      // characters and scripts: OBJ, OSC, scrLoadFail, Line, stalls, stepPlace
    KeyTables keys;     // key, rel
    Frames frames;      // textures, TEMP_TL, frameTextC
    LoopClock loop;     // Running, nextDraw, fps60t
    MainWindow window;  // hwnd, hDC, hRC, test_png_tex
};

bool operator==(const ProgramState& a, const ProgramState& b);
inline bool operator!=(const ProgramState& a, const ProgramState& b) { return !(a == b); }

// The program's own state: a fixed global created at program start and kept until exit. WinMain
// makes it current before its first step.
extern ProgramState program;

// Makes every part of state current; returns the value made current by the call before.
ProgramState* SetCurrentProgram(ProgramState* state);
// The value SetCurrentProgram made current last (null before its first call).
ProgramState* CurrentProgram();

// A state as it stands when the window has just been opened: the window's handles of opened,
// everything else at its start value. A tool's reload starts from it.
ProgramState FreshProgram(const ProgramState& opened);

#endif
