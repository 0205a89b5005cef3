// The program's time base: wall-clock milliseconds since the process started.
// Each build links its own definition: app/clock_windows.cpp on Windows, the Win32 layer elsewhere.
#ifndef STAGE_PLATFORM_CLOCK_H
#define STAGE_PLATFORM_CLOCK_H

// The main loop calls it on every empty-queue pass, start-up once to set the first tick.
unsigned int ReadClock(void);

#endif
