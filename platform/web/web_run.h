// What the web backend lets the page's bench do with the run: its clock held, slowed or sped up
// (the program paces itself by it, so this is pause, step and speed), the present count set when
// a snapshot is put back, a hook called between the loop's passes, where a tick is never half
// done, and one at every present, where the drawing buffer can be read.
#ifndef STAGE_PLATFORM_WEB_WEB_RUN_H
#define STAGE_PLATFORM_WEB_WEB_RUN_H

#include "platform/program_events.h"

// The clock from now on reads `at` and runs at `rate` times the browser's (0 holds it).
void WebSetClock(unsigned int at, double rate);
double WebClockRate();
// The number of presents so far (present k is tick k); a snapshot put back sets it.
unsigned int WebPresents();
void WebSetPresents(unsigned int presents);
// Called at every poll for the page's events, between two passes of the main loop.
typedef void (*WebPassHook)();
void SetWebPassHook(WebPassHook hook);
// Called with every event the page gives the program (keys, focus, the close box), at the tick
// that takes it (the next tick to run), before it is posted.
typedef void (*WebInputHook)(unsigned int tick, const ProgramEvent& event);
void SetWebInputHook(WebInputHook hook);
// Called at every present with its number (present k is tick k), while the drawing buffer
// holds what it shows.
typedef void (*WebPresentHook)(unsigned int index);
void SetWebPresentHook(WebPresentHook hook);
// The drawing buffer, width x height RGBA pixels, top row first, as the browser is about to
// show it (during a present hook); false without a window and a context.
bool WebReadFrame(unsigned char* out, int width, int height);

#endif
