// The scene's place on the window: beside the panels at the chosen zoom, or alone and centred;
// the zooms that leave the panels their room.
#include <algorithm>

#include "app/window.h"
#include "tools/view/viewer.h"

ScenePlace PlaceScene(const Viewer& v) {
    if (v.panels) return {0, 0, v.zoom};
    int zoom = std::max(1, std::min(v.width / winX, v.height / winY));
    return {std::max(0, (v.width - winX * zoom) / 2), std::max(0, (v.height - winY * zoom) / 2), zoom};
}

bool ZoomFits(const Viewer& v, int zoom) {
    return zoom == 1 || (zoom >= 1 && zoom <= kMaxZoom && winX * zoom + kMinPanelWidth <= v.width &&
                         winY * zoom + 2 * kMinPanelHeight <= v.height);
}

int LargestZoom(const Viewer& v) {
    int z = 1;
    while (z < kMaxZoom && ZoomFits(v, z + 1)) ++z;
    return z;
}

void FitZoom(Viewer& v) { v.zoom = std::max(1, std::min(v.zoom, LargestZoom(v))); }
