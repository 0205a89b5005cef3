// The program's life as calls: start-up, one pass of the main loop, one tick and shutdown, which
// WinMain composes and tools call.
#ifndef STAGE_APP_STAGE_H
#define STAGE_APP_STAGE_H

#include <windows.h>

#include "app/loop_clock.h"

// Start-up steps 1 to 5: the window class, the window, its OpenGL context, the window shown and
// focused. Anything but Opened ends the start-up there (a context that could not be made
// current is released again).
enum class WindowOpening { Opened, NoClass, NoWindow, NoContext };
WindowOpening OpenProgramWindow(HINSTANCE hInstance);
// Start-up steps 6 to 13, in order: the scene set-up with the frames, the scripts, the loop
// started with its first tick 50 ms ahead, the log and its script outcome, the characters, the
// test image.
void LoadProgram();
// Frees what LoadProgram loaded into the current state (frame textures, the test image), so that a
// tool can load a folder again; needs the context they were made in.
void UnloadProgram();

// The pixel projection, the frame textures, clear colour and blending; presents one black frame.
// Returns 1.
int InitializeGLScene();

// One pass of the main loop: one message taken and handled, or, with the queue empty and the
// tick due, one tick. msg is the record the pump fills (its wParam ends as the exit code).
void MainLoopPass(MSG& msg);
// Takes one message, if any: the quit message stops the loop (Running false), any other is
// translated and dispatched to the window procedure. True when a message was taken.
bool TakeMessage(MSG& msg);

// One tick: the controls, the scene pass, the tick hooks' afterScene (actors/tick_hooks.h), the
// pacing and the hooks' afterTick.
void Tick();
// The tick without its picture, for tools replaying ticks already shown: the same controls, the
// same scripts advanced in the same order, the same pacing; nothing drawn or presented.
void TickUndrawn();
// One scene pass: clear, advance and draw every active character, present. Returns 1.
int DrawGLScene();
// Every active character's script advanced in slot order, each drawn straight after it when asked.
void AdvanceCharacters(bool draw);
// The end of a tick's scene pass: the tick hooks' afterScene (drawn: the tick was drawn).
void SceneDone(bool drawn);
// The end of a tick, its pacing done: the tick hooks' afterTick.
void TickDone();

// Shutdown: "End of log." appended and the context released. Returns the exit code, the wParam
// of the last message taken.
int StopProgram(const MSG& msg);

#endif
