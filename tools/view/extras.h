// What animators expect of a viewer beyond playing: a loop range played again and again, the
// current script line opened in the user's editor, and a clicked line that follows its text
// when the folder is reloaded.
#ifndef STAGE_TOOLS_VIEW_EXTRAS_H
#define STAGE_TOOLS_VIEW_EXTRAS_H

#include <string>

#include "tools/view/viewer.h"

// [ and ]: the loop's first and last tick, at the tick shown (given the other way round, they
// are swapped); \: no loop.
void MarkLoopStart(Viewer& v);
void MarkLoopEnd(Viewer& v);
void ClearLoop(Viewer& v);
// After a tick played: at the loop's last tick, back to its first.
void LoopAfterTick(Viewer& v);

// The line E opens: the clicked line, else the next step of the chosen character (C) in its
// script's file. False when that script has no file (the built-in one).
bool CurrentScriptLine(const Viewer& v, std::string& file, int& line);
// Opens it in $VISUAL, else $EDITOR, as "EDITOR +LINE FILE" (the file in the folder shown), and
// does not wait for it; the notice says what was run, or that neither is set.
void OpenInEditor(Viewer& v);

// Before a reload: the clicked line moves to where its text now stands in the file (the nearest
// line of the same text), so it stays on the line clicked when lines are added or taken above it.
void FollowFocusText(Viewer& v);

#endif
