// The dope sheet: which frame each character shows at each tick of the run played so far, a row
// per character, runs of the same frame as one cell; a click on a cell goes to its tick.
#ifndef STAGE_TOOLS_VIEW_DOPE_SHEET_H
#define STAGE_TOOLS_VIEW_DOPE_SHEET_H

#include "tools/view/panels.h"

// Pixels a tick takes on the strip.
const float kDopeTickWidth = 6;

void DopeSheetTab(Viewer& v, PanelRequests& req);

#endif
