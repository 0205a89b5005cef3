// What the viewer writes: the key timeline, the register trace, a GIF of the ticks played so
// far, the window as a PNG, and the status file that tests and scripts read.
#ifndef STAGE_TOOLS_VIEW_OUTPUTS_H
#define STAGE_TOOLS_VIEW_OUTPUTS_H

#include <string>

#include "tools/view/viewer.h"

// The timeline played so far, in stage-record's --keys format (and the trace, when asked).
bool SaveKeys(Viewer& v, std::string& error);
// The registers of ticks 1 to the last played, as stage-record's --trace writes them. The
// session shows the same tick afterwards. Needs the scene framebuffer bound.
bool SaveTrace(Viewer& v, const std::string& path, std::string& error);
// The ticks played so far as stage-record's --gif writes them. Needs the scene framebuffer bound.
bool ExportGif(Viewer& v, const std::string& path, std::string& error);
// The window's current picture as a PNG.
bool SaveScreenshot(const std::string& path, int width, int height, std::string& error);
// Rewrites the status file when its text has changed.
void WriteStatus(Viewer& v, const std::string& text);
std::string StatusText(const Viewer& v);

#endif
