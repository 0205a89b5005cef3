// The scene's changed tiles: the scene read back each draw into one of two buffers, each row of
// tiles compared with the other (the scene as last shown), and the buffers swapped.
#include "tools/view/scene_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/window.h"

namespace {

std::vector<uint8_t> now, last;

}  // namespace

std::vector<SceneRect> ChangedSceneTiles(bool all) {
    const size_t stride = static_cast<size_t>(winX) * 4;
    now.resize(stride * winY);
    const bool had = last.size() == now.size();
    ReadSceneRows(now.data());
    const int columns = (winX + kSceneTile - 1) / kSceneTile, tileRows = (winY + kSceneTile - 1) / kSceneTile;
    std::vector<uint8_t> changed(static_cast<size_t>(columns));
    std::vector<SceneRect> rects;
    for (int ty = 0; ty < tileRows; ++ty) {
        const int y0 = ty * kSceneTile, y1 = std::min(winY, y0 + kSceneTile);
        for (int tx = 0; tx < columns; ++tx) changed[tx] = all || !had;
        // Rows are stored bottom first: scene row y from the top is stored row winY - 1 - y. A
        // row the same as before is passed at once; most are.
        for (int y = y0; y < y1; ++y) {
            const size_t at = static_cast<size_t>(winY - 1 - y) * stride;
            if (had && std::memcmp(&now[at], &last[at], stride) == 0) continue;
            for (int tx = 0; tx < columns; ++tx) {
                if (changed[tx]) continue;
                const size_t from = at + static_cast<size_t>(tx) * kSceneTile * 4;
                const size_t bytes = static_cast<size_t>(std::min(kSceneTile, winX - tx * kSceneTile)) * 4;
                changed[tx] = std::memcmp(&now[from], &last[from], bytes) != 0;
            }
        }
        for (int tx = 0; tx < columns;) {
            if (!changed[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && changed[end]) ++end;
            rects.push_back({tx * kSceneTile, y0, std::min(winX, end * kSceneTile) - tx * kSceneTile, y1 - y0});
            tx = end;
        }
    }
    now.swap(last);
    return rects;
}
