// The scene's changes from its sprites: each tick's sprites as the draw hook reported them, and
// the sprites of the scene last shown; a sprite drawn outside a tick's scene pass (a seek to
// tick 0, solo) leaves the scene unknown until the next pass clears it.
#include "tools/view/scene_sprites.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/window.h"
#include "tools/view/scene_damage.h"

namespace {

std::vector<SpriteDrawn> drawn;      // sprites drawn since the last scene pass was done
size_t tickFirst = 0;                // drawn[tickFirst...]: those of the tick under way
std::vector<SpriteDrawn> scene;      // the last scene pass's sprites
GLint sceneClear[4] = {};            // and the colour it was cleared to (the background chosen)
GLint shownClear[4] = {};
bool sceneKnown = false;             // the scene framebuffer holds just that pass
std::vector<SpriteDrawn> shownSprites;
bool shownKnown = false;             // the picture shown was a known scene

bool Same(const SpriteDrawn& a, const SpriteDrawn& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tiles a sprite's quad may touch (a pixel more each way, for its edges' sampling), inside
// the scene, as tile columns and rows [c0, c1) x [r0, r1); false when none.
bool TilesOf(const SpriteDrawn& s, int& c0, int& r0, int& c1, int& r1) {
    const int64_t x0 = std::min<int64_t>(s.x, s.right) - 1, x1 = std::max<int64_t>(s.x, s.right) + 1;
    const int64_t y0 = std::min<int64_t>(s.y, s.bottom) - 1, y1 = std::max<int64_t>(s.y, s.bottom) + 1;
    const int64_t cx0 = std::max<int64_t>(0, x0), cx1 = std::min<int64_t>(winX, x1);
    const int64_t cy0 = std::max<int64_t>(0, y0), cy1 = std::min<int64_t>(winY, y1);
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    c0 = static_cast<int>(cx0 / kSceneTile);
    c1 = static_cast<int>((cx1 + kSceneTile - 1) / kSceneTile);
    r0 = static_cast<int>(cy0 / kSceneTile);
    r1 = static_cast<int>((cy1 + kSceneTile - 1) / kSceneTile);
    return true;
}

}  // namespace

void NoteTickBegun() { tickFirst = drawn.size(); }

void NoteSpriteDrawn(const SpriteDrawn& sprite) { drawn.push_back(sprite); }

void NoteScenePassDrawn() {
    scene.assign(drawn.begin() + static_cast<std::ptrdiff_t>(std::min(tickFirst, drawn.size())), drawn.end());
    glGetIntegerv(GL_COLOR_CLEAR_VALUE, sceneClear);
    sceneKnown = true;
    drawn.clear();
    tickFirst = 0;
}

void ForgetSceneSprites() {
    sceneKnown = false;
    shownKnown = false;
}

bool SceneChangesFromSprites(std::vector<SceneRect>& rects) {
    rects.clear();
    // Sprites drawn since the last pass drew over it, outside any pass.
    if (!drawn.empty()) sceneKnown = false;
    const bool known = sceneKnown && shownKnown;
    if (known) {
        // A pixel is the same in both when every sprite over it is the same, at the same place
        // in the drawing order; the tiles of the sprites that differ are drawn again.
        const int columns = (winX + kSceneTile - 1) / kSceneTile, tileRows = (winY + kSceneTile - 1) / kSceneTile;
        std::vector<uint8_t> changed(static_cast<size_t>(columns) * tileRows, 0);
        auto mark = [&](const SpriteDrawn& s) {
            int c0, r0, c1, r1;
            if (!TilesOf(s, c0, r0, c1, r1)) return;
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c) changed[static_cast<size_t>(r) * columns + c] = 1;
        };
        const size_t n = std::max(scene.size(), shownSprites.size());
        if (std::memcmp(sceneClear, shownClear, sizeof sceneClear) != 0) changed.assign(changed.size(), 1);
        for (size_t i = 0; i < n; ++i) {
            const bool inNow = i < scene.size(), inShown = i < shownSprites.size();
            if (inNow && inShown && Same(scene[i], shownSprites[i])) continue;
            if (inNow) mark(scene[i]);
            if (inShown) mark(shownSprites[i]);
        }
        for (int r = 0; r < tileRows; ++r) {
            for (int c = 0; c < columns;) {
                if (!changed[static_cast<size_t>(r) * columns + c]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < columns && changed[static_cast<size_t>(r) * columns + end]) ++end;
                const int y0 = r * kSceneTile, x0 = c * kSceneTile;
                rects.push_back({x0, y0, std::min(winX, end * kSceneTile) - x0, std::min(winY, y0 + kSceneTile) - y0});
                c = end;
            }
        }
    }
    shownSprites = scene;
    std::memcpy(shownClear, sceneClear, sizeof sceneClear);
    shownKnown = sceneKnown;
    return known;
}
