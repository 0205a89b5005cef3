// The console stage-check prints to: made ready for its UTF-8 text before the first line.
#ifndef STAGE_TOOLS_CHECK_CONSOLE_H
#define STAGE_TOOLS_CHECK_CONSOLE_H

// On Windows, sets the console's output code page to UTF-8 until exit (the messages' dashes and
// multiplication signs then show as themselves in cmd.exe); elsewhere it does nothing.
void PrepareConsole();

#endif
