// The program's life: start-up, the main loop, the tick, the scene pass and its pacing.
#ifndef STAGE_APP_STAGE_H
#define STAGE_APP_STAGE_H

#include <windows.h>

extern bool Running;              // the main loop runs while it is true
extern unsigned int nextDraw;     // clock reading at or after which the next tick may run
extern int fps60t;                // phase of the 17, 17, 16 ms pacing cycle: 1, 2 or 3
extern unsigned int test_png_tex; // the start-up test image's texture name

// One scene pass: clear, advance and draw every active character, present. Returns 1.
int DrawGLScene();
// Schedules the next tick 17, 17 or 16 ms after the last due time, in turn.
void FrameSwitch();

#endif
