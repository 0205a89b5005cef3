// The Frames tab: the 27 frame slots as thumbnails with their files, sizes and depths, refused
// ones with the checker's reason; a selected frame lists the script lines that set it.
#ifndef STAGE_TOOLS_VIEW_FRAMES_TAB_H
#define STAGE_TOOLS_VIEW_FRAMES_TAB_H

#include "tools/view/viewer.h"

void FramesTab(Viewer& v);

#endif
