// Whether the window's back buffer keeps its pixels across a swap, as Mesa's software drivers
// copy it out and keep it: then each draw need only change what changed in it.
#ifndef STAGE_TOOLS_VIEW_KEPT_BACK_BUFFER_H
#define STAGE_TOOLS_VIEW_KEPT_BACK_BUFFER_H

struct SDL_Window;

// Clears the window to a few near-black shades, swapping each, and reads back after each swap
// what the back buffer holds; true when it is each time the shade just drawn.
bool BackBufferKept(SDL_Window* window);

#endif
