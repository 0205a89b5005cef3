// The panels drawn again only where they changed: Dear ImGui's triangles are sorted into tiles of
// the window, each tile's triangles hashed, and only the tiles whose hash moved are cleared and drawn.
#ifndef STAGE_TOOLS_VIEW_PANEL_TILES_H
#define STAGE_TOOLS_VIEW_PANEL_TILES_H

struct ImDrawData;

// A rectangle of the window in pixels from its top-left: x, y, width, height.
struct TileRect {
    int x, y, w, h;
};

// Sorts data's triangles into tiles and marks the tiles to draw again: those whose triangles
// changed since the last call, those under `always` (the scene, as now and as last drawn), those
// holding a texture other than the font's (the frames' thumbnails, whose pixels may change), or
// all of them when fresh. The marked tiles are cleared to the window's clear colour here, but
// for those wholly inside covered (the scene, drawn over them whole next; may be null).
void MarkPanelTiles(ImDrawData* data, int width, int height, bool fresh, const TileRect* always, int alwaysCount,
                    const TileRect* covered);
// Draws the panels' triangles inside the marked tiles only (after the scene is drawn in them).
void DrawPanelTiles(ImDrawData* data, int width, int height);
// The share of the window's tiles the last call marked, from 0 to 1.
double PanelTilesDrawn();

#endif
