// The program's time base: wall-clock milliseconds since the process started.
// Windows' clock() counts that way; on Linux clock() counts processor time, so the program uses this.
#ifndef STAGE_PLATFORM_CLOCK_H
#define STAGE_PLATFORM_CLOCK_H

// The main loop calls it on every empty-queue pass, start-up once to set the first tick.
unsigned int ReadClock(void);

#endif
