// The time base on Windows: the runtime's clock() counts wall-clock milliseconds from process
// start there (CLOCKS_PER_SEC is 1000). Linked into stage.exe only; other builds link the layer's.
#include "platform/clock.h"

#include <ctime>

unsigned int ReadClock(void) { return static_cast<unsigned int>(std::clock()); }
