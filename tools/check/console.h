// The console stage-check prints to: made ready for its UTF-8 text before the first line.
#ifndef STAGE_TOOLS_CHECK_CONSOLE_H
#define STAGE_TOOLS_CHECK_CONSOLE_H

// On Windows, carries the UTF-8 text written to stdout and stderr to the console as UTF-16
// (WriteConsoleW) when they are a console, and at exit waits for a key when the program is
// alone on a console of its own (started from Explorer); elsewhere it does nothing.
void PrepareConsole();

#endif
