// The scene's changed tiles: the scene read back a row of tiles at a time (which stays in the
// cache) and compared with the scene as last shown, which takes the rows that changed.
#include "tools/view/scene_damage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/window.h"

namespace {

// Rows of tiles read back at a time: few calls, and a band that stays in the cache.
const int kBandTiles = 4;

std::vector<uint8_t> band, shown;

}  // namespace

std::vector<SceneRect> ChangedSceneTiles(bool all) {
    const size_t stride = static_cast<size_t>(winX) * 4;
    const bool had = shown.size() == stride * winY;
    shown.resize(stride * winY);
    band.resize(stride * kSceneTile * kBandTiles);
    const int columns = (winX + kSceneTile - 1) / kSceneTile, tileRows = (winY + kSceneTile - 1) / kSceneTile;
    std::vector<uint8_t> changed(static_cast<size_t>(columns));
    std::vector<SceneRect> rects;
    int bandFirst = winY, bandEnd = winY;   // the stored rows in band: bandFirst to bandEnd - 1
    for (int ty = 0; ty < tileRows; ++ty) {
        const int y0 = ty * kSceneTile, y1 = std::min(winY, y0 + kSceneTile);
        // Rows are stored bottom first: scene rows y0 to y1 - 1 from the top are stored rows
        // winY - y1 to winY - 1 - y0.
        const int first = winY - y1, count = y1 - y0;
        if (first < bandFirst) {
            bandEnd = bandFirst;
            bandFirst = std::max(0, bandEnd - kSceneTile * kBandTiles);
            ReadSceneRows(band.data(), bandFirst, bandEnd - bandFirst);
        }
        for (int tx = 0; tx < columns; ++tx) changed[tx] = all || !had;
        for (int i = 0; i < count; ++i) {
            const uint8_t* now = &band[static_cast<size_t>(first - bandFirst + i) * stride];
            uint8_t* last = &shown[static_cast<size_t>(first + i) * stride];
            // A row the same as before is passed at once; most are.
            if (std::memcmp(now, last, stride) == 0) continue;
            for (int tx = 0; tx < columns; ++tx) {
                if (changed[tx]) continue;
                const size_t from = static_cast<size_t>(tx) * kSceneTile * 4;
                const size_t bytes = static_cast<size_t>(std::min(kSceneTile, winX - tx * kSceneTile)) * 4;
                changed[tx] = std::memcmp(now + from, last + from, bytes) != 0;
            }
            std::memcpy(last, now, stride);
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
    return rects;
}
