// What the viewer does on the user's keys, the panels' buttons and changes to the folder.
#ifndef STAGE_TOOLS_VIEW_ACTIONS_H
#define STAGE_TOOLS_VIEW_ACTIONS_H

#include <SDL2/SDL.h>

#include "tools/view/panels.h"
#include "tools/view/viewer.h"

// Checks and loads the folder (the working directory). The first load always takes; a later one
// is refused, keeping the last good run, when a script or frame cannot be loaded or the checker
// finds an error.
void LoadFolder(Viewer& v, bool first, double now);
// Polls the folder and reloads a short while after the last change.
void WatchFolder(Viewer& v, double now);
// A key, focus or window event; program keys go to the session, the rest are the viewer's.
void HandleEvent(Viewer& v, const SDL_Event& ev, double now);
void HandleRequests(Viewer& v, const PanelRequests& req, double now);
// Ends a reload's replay at once (before anything acts on the run).
void FinishReplay(Viewer& v);
// Goes on with a reload's replay, or plays the ticks that are due while the run is not paused.
void Play(Viewer& v, double now);
// Ctrl+S and the Save button: saves, or, when a file it would replace is not one this viewer
// wrote in this session, asks first (replace: the user said yes). KeepFiles: the user said no.
void SaveSession(Viewer& v, bool replace);
void KeepFiles(Viewer& v);
// Solo of the chosen character (the onion skin's) on script slot `slot`; -1 leaves solo.
// B and the Run panel: the scene's background (tools/view/background.h), the tick shown drawn on it.
void ChooseBackground(Viewer& v, int background);
void ToggleSolo(Viewer& v, int32_t slot);
// Ctrl+E and the Export button.
void ExportSessionGif(Viewer& v);

#endif
