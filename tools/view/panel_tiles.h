// The panels drawn again only where they changed: Dear ImGui's triangles are sorted into tiles of
// the window, each tile's triangles hashed, and only the tiles whose hash moved are cleared and drawn.
#ifndef STAGE_TOOLS_VIEW_PANEL_TILES_H
#define STAGE_TOOLS_VIEW_PANEL_TILES_H

#include <vector>

struct ImDrawData;

// A rectangle of the window in pixels from its top-left: x, y, width, height.
struct TileRect {
    int x, y, w, h;
};

// Sorts data's triangles into tiles and marks the tiles to draw again: those whose triangles
// changed since the last call, those under `always` (the parts of the scene that changed), those
// holding a texture other than the font's (the frames' thumbnails, whose pixels may change), or
// all of them when fresh; and short gaps between marked tiles in a row, drawn with them.
void MarkPanelTiles(ImDrawData* data, int width, int height, bool fresh, const TileRect* always, int alwaysCount);
// The marked tiles as rectangles that do not overlap, inside the window.
const std::vector<TileRect>& MarkedPanelRects();
// Fills the marked tiles with the window's shade (red, green, blue), but where covered (the
// scene, drawn over them next).
void ClearPanelTiles(int width, int height, const TileRect& covered, const unsigned char shade[3]);
// Draws the panels' triangles inside the marked tiles only (after the scene is drawn in them).
void DrawPanelTiles(ImDrawData* data, int width, int height);
// The share of the window's tiles the last call marked, from 0 to 1.
double PanelTilesDrawn();

#endif
