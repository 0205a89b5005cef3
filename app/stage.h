// The program's life as calls: start-up, one pass of the main loop, one tick and shutdown, which
// WinMain composes and tools call; the loop's clock as one value.
#ifndef STAGE_APP_STAGE_H
#define STAGE_APP_STAGE_H

#include <windows.h>

struct LoopClock {
    bool Running = false;        // the main loop runs while it is true
    unsigned int nextDraw = 0;   // clock reading at or after which the next tick may run
    int fps60t = 1;              // phase of the 17, 17, 16 ms pacing cycle: 1, 2 or 3
};

bool operator==(const LoopClock& a, const LoopClock& b);
inline bool operator!=(const LoopClock& a, const LoopClock& b) { return !(a == b); }

// The clock the loop and the pacing act on. SetCurrentLoop makes state current and returns the
// value that was; the program makes its own current at start (app/program_state.h).
LoopClock& CurrentLoop();
LoopClock* SetCurrentLoop(LoopClock* state);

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

// One tick: the controls, the scene pass and the pacing.
void Tick();
// The tick without its picture, for tools replaying ticks already shown: the same controls, the
// same scripts advanced in the same order, the same pacing; nothing drawn or presented.
void TickUndrawn();
// One scene pass: clear, advance and draw every active character, present. Returns 1.
int DrawGLScene();
// Schedules the next tick 17, 17 or 16 ms after the last due time, in turn.
void FrameSwitch();

// Shutdown: "End of log." appended and the context released. Returns the exit code, the wParam
// of the last message taken.
int StopProgram(const MSG& msg);

#endif
