// The scene's own 640 x 480 framebuffer: the program draws its ticks into it, the viewer copies
// it into its window at a whole zoom and reads it back for GIFs and screenshots.
#ifndef STAGE_TOOLS_VIEW_SCENE_TARGET_H
#define STAGE_TOOLS_VIEW_SCENE_TARGET_H

#include <cstdint>

// Makes the framebuffer in the current context; false when the context has no framebuffer objects.
bool MakeSceneTarget(int width, int height);
// The program's drawing goes to the scene while it is bound; unbinding returns to the window.
void BindSceneTarget();
void UnbindSceneTarget();
// A rectangle of the scene in its own pixels from its top-left: x, y, width, height.
struct SceneRect {
    int x, y, w, h;
};
// Copies the rectangles of the scene to the framebuffer drawn in (the window's picture), the
// scene's top-left corner at (x, y) from the window's top-left, each pixel a zoom x zoom square
// (nearest sampling); windowHeight: the window's drawable height.
void ShowSceneTarget(int x, int y, int zoom, int windowHeight, const SceneRect* rects, int count);
// Aims what is drawn next at the scene as the window shows it (top-left corner at (x, y) from the
// window's top-left, at zoom): the viewport over it, coordinates in the scene's own pixels from
// its top-left.
void AimAtScene(int x, int y, int zoom, int windowHeight);
// The scene as RGBA, top row first (width * height * 4 bytes), opaque.
void ReadSceneTarget(uint8_t* rgba);
// Rows first to first + count - 1 of the scene as stored (counted from its bottom), alpha as
// blended (width * count * 4 bytes).
void ReadSceneRows(uint8_t* rgba, int first, int count);
// The window's drawable as RGBA, top row first.
void ReadWindow(uint8_t* rgba, int width, int height);

#endif
