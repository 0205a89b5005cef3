// The main loop's clock as one value, and the pacing that moves it on after every tick.
#ifndef STAGE_APP_LOOP_CLOCK_H
#define STAGE_APP_LOOP_CLOCK_H

#include <utility>

struct LoopClock {
    bool Running = false;        // the main loop runs while it is true
    unsigned int nextDraw = 0;   // clock reading at or after which the next tick may run
    int fps60t = 1;              // phase of the 17, 17, 16 ms pacing cycle: 1, 2 or 3
};

bool operator==(const LoopClock& a, const LoopClock& b);
inline bool operator!=(const LoopClock& a, const LoopClock& b) { return !(a == b); }

// The clock the loop and the pacing act on. SetCurrentLoop makes state current and returns the
// value that was; the program makes its own current at start (app/program_state.h).
extern LoopClock* currentLoop;
inline LoopClock& CurrentLoop() { return *currentLoop; }
inline LoopClock* SetCurrentLoop(LoopClock* state) { return std::exchange(currentLoop, state); }

// Schedules the next tick 17, 17 or 16 ms after the last due time, in turn.
void FrameSwitch();

#endif
