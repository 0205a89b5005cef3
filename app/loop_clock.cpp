// The loop clock compared, and the pacing.
#include "app/loop_clock.h"

// Compares clocks and steps the due time, 50 ms per three ticks.
bool operator==(const LoopClock& a, const LoopClock& b) {
    return a.Running == b.Running && a.nextDraw == b.nextDraw && a.fps60t == b.fps60t;
}

void FrameSwitch() {
    LoopClock& loop = CurrentLoop();
    // Counting from the old due time lets late ticks catch up.
    if (loop.fps60t == 3) {
        loop.nextDraw += 16;
        loop.fps60t = 1;
    } else {
        loop.nextDraw += 17;
        loop.fps60t += 1;
    }
}
