// The scene's place on the window: beside the panels at the chosen zoom, or alone and centred.
#include <algorithm>

#include "app/window.h"
#include "tools/view/viewer.h"

ScenePlace PlaceScene(const Viewer& v) {
    if (v.panels) return {0, 0, v.zoom};
    int zoom = std::max(1, std::min(v.width / winX, v.height / winY));
    return {std::max(0, (v.width - winX * zoom) / 2), std::max(0, (v.height - winY * zoom) / 2), zoom};
}
