// The main loop's clock as one value, and the pacing that moves it on after every tick.
#ifndef STAGE_APP_LOOP_CLOCK_H
#define STAGE_APP_LOOP_CLOCK_H

struct LoopClock {
    bool Running = false;        // the main loop runs while it is true
    unsigned int nextDraw = 0;   // clock reading at or after which the next tick may run
    int fps60t = 1;              // phase of the 17, 17, 16 ms pacing cycle: 1, 2 or 3
};

bool operator==(const LoopClock& a, const LoopClock& b);
inline bool operator!=(const LoopClock& a, const LoopClock& b) { return !(a == b); }

// The current program's clock, which the loop and the pacing act on (app/program_state.h).
LoopClock& CurrentLoop();

// Schedules the next tick 17, 17 or 16 ms after the last due time, in turn.
void FrameSwitch();

#endif
