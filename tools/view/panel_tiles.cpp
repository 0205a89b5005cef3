// The panels' tiles: each draw hashes the triangles falling in each 16 x 16 tile of the window, in
// drawing order, and draws again only the tiles whose hash changed. The marked tiles are gathered
// into few rectangles, each drawn under one scissor (per clip rectangle of Dear ImGui's) with just
// the triangles that touch it, as Dear ImGui's OpenGL 2 backend draws: on llvmpipe each change of
// scissor costs as much as drawing several tiles.
#include "tools/view/panel_tiles.h"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Small tiles: a changed value redraws few of its neighbours' glyphs (on llvmpipe each small
// triangle costs), and the scene's tiles (kSceneTile) are whole numbers of them.
const int kTile = 16;
// Unmarked tiles between two runs of marked ones in a row, at most, drawn with them as one run.
const int kGapFill = 2;

struct Triangle {
    int list, cmd;
    unsigned first;      // its first index in the list's index buffer
    int col0, col1;      // the tile columns it touches
    bool clipped;        // it reaches out of its clip rectangle: drawn under it
};

// A rectangle of tiles: columns c0 to c1 - 1, rows r0 to r1 - 1.
struct TileBox {
    int c0, r0, c1, r1;
};

int columns = 0, rows = 0;
std::vector<uint64_t> hashes, shown;     // per tile: as now, as last drawn
std::vector<uint8_t> marked;             // per tile: to be drawn this time
std::vector<std::vector<int>> rowTriangles;   // per tile row: the triangles touching it, in order
std::vector<Triangle> triangles;
std::vector<TileBox> boxes;              // the marked tiles, as rectangles that do not overlap
std::vector<TileRect> boxRects;          // the same in pixels, inside the window
std::vector<int> seenIn;                 // per triangle: the last box it was gathered for
std::vector<int> gathered;
std::vector<ImDrawIdx> batch;
double drawnShare = 1;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

uint64_t HashBytes(const void* p, size_t n, uint64_t h) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, b + i, 8);
        h = Mix(h, v);
    }
    for (size_t i = n - n % 8; i < n; ++i) h = Mix(h, b[i]);
    return h;
}

// A vertex's position, texture place and colour, three words mixed in.
uint64_t HashVertex(const ImDrawVert& v, uint64_t h) {
    static_assert(sizeof v.pos == 8 && sizeof v.uv == 8 && sizeof v.col == 4, "Dear ImGui's vertex");
    uint64_t pos, uv;
    std::memcpy(&pos, &v.pos, 8);
    std::memcpy(&uv, &v.uv, 8);
    return Mix(Mix(Mix(h, pos), uv), v.col);
}

// The cmd's clip rectangle in whole pixels, inside the window: x0, y0, x1, y1.
void ClipOf(const ImDrawCmd& c, int width, int height, int* r) {
    r[0] = std::max(0, static_cast<int>(c.ClipRect.x));
    r[1] = std::max(0, static_cast<int>(c.ClipRect.y));
    r[2] = std::min(width, static_cast<int>(c.ClipRect.z));
    r[3] = std::min(height, static_cast<int>(c.ClipRect.w));
}

uint8_t& Marked(int x, int y) { return marked[static_cast<size_t>(y) * columns + x]; }

void MarkRect(const TileRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    const int c0 = std::max(0, r.x / kTile), c1 = std::min(columns - 1, (r.x + r.w - 1) / kTile);
    const int r0 = std::max(0, r.y / kTile), r1 = std::min(rows - 1, (r.y + r.h - 1) / kTile);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) Marked(x, y) = 1;
}

// The runs of marked tiles in tile row y, one call per run with its first and last column + 1.
template <typename Each>
void EachRun(int y, Each each) {
    int x = 0;
    while (x < columns) {
        if (!Marked(x, y)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < columns && Marked(end, y)) ++end;
        each(x, end);
        x = end;
    }
}

// Short gaps between runs are marked too, then each row's runs become rectangles, a run going
// on the rectangle above it when that spans the very same columns.
void GatherBoxes(int width, int height) {
    for (int y = 0; y < rows; ++y) {
        int lastEnd = -1;
        EachRun(y, [&](int x0, int x1) {
            if (lastEnd >= 0 && x0 - lastEnd <= kGapFill)
                for (int x = lastEnd; x < x0; ++x) Marked(x, y) = 1;
            lastEnd = x1;
        });
    }
    boxes.clear();
    size_t open = 0;   // boxes from here on end at the row above
    for (int y = 0; y < rows; ++y) {
        const size_t rowStart = boxes.size();
        EachRun(y, [&](int x0, int x1) {
            for (size_t i = open; i < rowStart; ++i) {
                TileBox& b = boxes[i];
                if (b.r1 == y && b.c0 == x0 && b.c1 == x1) {
                    b.r1 = y + 1;
                    return;
                }
            }
            boxes.push_back({x0, y, x1, y + 1});
        });
        // Boxes not continued in this row are closed; those that were stay open.
        size_t keep = open;
        for (size_t i = open; i < boxes.size(); ++i) {
            if (boxes[i].r1 != y + 1) std::swap(boxes[i], boxes[keep++]);
        }
        open = keep;
    }
    boxRects.clear();
    for (const TileBox& b : boxes) {
        const int x0 = b.c0 * kTile, y0 = b.r0 * kTile;
        boxRects.push_back({x0, y0, std::min(width, b.c1 * kTile) - x0, std::min(height, b.r1 * kTile) - y0});
    }
}

}  // namespace

void MarkPanelTiles(ImDrawData* data, int width, int height, bool fresh, const TileRect* always, int alwaysCount) {
    const int newColumns = (width + kTile - 1) / kTile, newRows = (height + kTile - 1) / kTile;
    if (newColumns != columns || newRows != rows) {
        columns = newColumns;
        rows = newRows;
        fresh = true;
        shown.assign(static_cast<size_t>(columns) * rows, 0);
    }
    hashes.assign(static_cast<size_t>(columns) * rows, 0);
    marked.assign(hashes.size(), 0);
    rowTriangles.resize(rows);
    for (std::vector<int>& r : rowTriangles) r.clear();
    triangles.clear();
    const ImTextureID font = ImGui::GetIO().Fonts->TexID;
    for (int n = 0; data != nullptr && n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vtx = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        for (int ci = 0; ci < list->CmdBuffer.Size; ++ci) {
            const ImDrawCmd& c = list->CmdBuffer[ci];
            if (c.UserCallback != nullptr) continue;
            int clip[4];
            ClipOf(c, width, height, clip);
            if (clip[2] <= clip[0] || clip[3] <= clip[1]) continue;
            const uint64_t cmdHash = HashBytes(clip, sizeof clip, reinterpret_cast<uintptr_t>(c.GetTexID()));
            for (unsigned e = 0; e + 3 <= c.ElemCount; e += 3) {
                const ImDrawVert* v[3] = {&vtx[idx[c.IdxOffset + e]], &vtx[idx[c.IdxOffset + e + 1]],
                                          &vtx[idx[c.IdxOffset + e + 2]]};
                float x0 = v[0]->pos.x, x1 = x0, y0 = v[0]->pos.y, y1 = y0;
                for (const ImDrawVert* p : v) {
                    x0 = std::min(x0, p->pos.x);
                    x1 = std::max(x1, p->pos.x);
                    y0 = std::min(y0, p->pos.y);
                    y1 = std::max(y1, p->pos.y);
                }
                // The pixels it may touch, inside its clip rectangle.
                const int bx0 = static_cast<int>(x0) - 1, bx1 = static_cast<int>(x1) + 1;
                const int by0 = static_cast<int>(y0) - 1, by1 = static_cast<int>(y1) + 1;
                const int px0 = std::max(clip[0], bx0), px1 = std::min(clip[2] - 1, bx1);
                const int py0 = std::max(clip[1], by0), py1 = std::min(clip[3] - 1, by1);
                const bool clipped = px0 != bx0 || px1 != bx1 || py0 != by0 || py1 != by1;
                if (px1 < px0 || py1 < py0) continue;
                uint64_t h = cmdHash;
                for (const ImDrawVert* p : v) h = HashVertex(*p, h);
                Triangle t{n, ci, c.IdxOffset + e, px0 / kTile, px1 / kTile, clipped};
                const int id = static_cast<int>(triangles.size());
                triangles.push_back(t);
                const bool other = c.GetTexID() != font;
                for (int ty = py0 / kTile; ty <= py1 / kTile; ++ty) {
                    rowTriangles[ty].push_back(id);
                    for (int tx = t.col0; tx <= t.col1; ++tx) {
                        const size_t i = static_cast<size_t>(ty) * columns + tx;
                        hashes[i] = Mix(hashes[i], h);
                        if (other) marked[i] = 1;
                    }
                }
            }
        }
    }
    size_t count = 0;
    for (size_t i = 0; i < hashes.size(); ++i) {
        if (fresh || hashes[i] != shown[i]) marked[i] = 1;
    }
    for (int i = 0; i < alwaysCount; ++i) MarkRect(always[i]);
    shown = hashes;
    GatherBoxes(width, height);
    for (size_t i = 0; i < marked.size(); ++i) count += marked[i];
    drawnShare = hashes.empty() ? 0 : static_cast<double>(count) / static_cast<double>(hashes.size());
}

const std::vector<TileRect>& MarkedPanelRects() { return boxRects; }

namespace {

// The whole window in pixels, top left first, over the matrices as they were; PopWindowPixels
// puts them back.
void PushWindowPixels(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopWindowPixels() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

void ClearPanelTiles(int width, int height, const TileRect& covered, const unsigned char shade[3]) {
    // Flat rectangles in one go, not a scissored clear each: on llvmpipe that is a drawn
    // rectangle too, and a change of scissor each.
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    PushWindowPixels(width, height);
    glColor3ub(shade[0], shade[1], shade[2]);
    glBegin(GL_QUADS);
    auto quad = [](int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) return;
        glVertex2i(x0, y0);
        glVertex2i(x1, y0);
        glVertex2i(x1, y1);
        glVertex2i(x0, y1);
    };
    const int cx0 = covered.x, cy0 = covered.y, cx1 = covered.x + covered.w, cy1 = covered.y + covered.h;
    for (const TileRect& r : boxRects) {
        const int x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        // The box less the covered rectangle: above it, below it, and beside it in between.
        const int my0 = std::max(y0, cy0), my1 = std::min(y1, cy1);
        if (my1 <= my0 || x1 <= cx0 || x0 >= cx1) {
            quad(x0, y0, x1, y1);
            continue;
        }
        quad(x0, y0, x1, my0);
        quad(x0, my1, x1, y1);
        quad(x0, my0, std::min(x1, cx0), my1);
        quad(std::max(x0, cx1), my0, x1, my1);
    }
    glEnd();
    PopWindowPixels();
    glPopAttrib();
}

void DrawPanelTiles(ImDrawData* data, int width, int height) {
    if (data == nullptr || triangles.empty() || boxes.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT |
                 GL_TEXTURE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    PushWindowPixels(width, height);
    const GLenum type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    int boundList = -1;
    GLuint boundTexture = ~0u;
    int scissor[4] = {-1, -1, -1, -1};
    seenIn.assign(triangles.size(), -1);
    for (size_t bi = 0; bi < boxes.size(); ++bi) {
        const TileBox& b = boxes[bi];
        const TileRect& r = boxRects[bi];
        // The triangles touching the box, in drawing order.
        gathered.clear();
        for (int y = b.r0; y < b.r1; ++y) {
            for (int id : rowTriangles[y]) {
                const Triangle& t = triangles[id];
                if (t.col1 < b.c0 || t.col0 >= b.c1 || seenIn[id] == static_cast<int>(bi)) continue;
                seenIn[id] = static_cast<int>(bi);
                gathered.push_back(id);
            }
        }
        if (gathered.empty()) continue;
        if (b.r1 - b.r0 > 1) std::sort(gathered.begin(), gathered.end());
        // Runs of triangles of one list and texture under one scissor: the box, less the clip
        // rectangle of those that reach out of it.
        int list = -1;
        GLuint texture = 0;
        int clip[4] = {0, 0, width, height};
        auto flush = [&]() {
            if (batch.empty()) return;
            const int sx0 = std::max(clip[0], r.x), sx1 = std::min(clip[2], r.x + r.w);
            const int sy0 = std::max(clip[1], r.y), sy1 = std::min(clip[3], r.y + r.h);
            if (sx1 > sx0 && sy1 > sy0) {
                if (boundList != list) {
                    const ImDrawList* l = data->CmdLists[list];
                    const char* base = reinterpret_cast<const char*>(l->VtxBuffer.Data);
                    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, pos));
                    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, uv));
                    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, col));
                    boundList = list;
                }
                const int want[4] = {sx0, height - sy1, sx1 - sx0, sy1 - sy0};
                if (std::memcmp(want, scissor, sizeof want) != 0) {
                    glScissor(want[0], want[1], want[2], want[3]);
                    std::memcpy(scissor, want, sizeof want);
                }
                if (texture != boundTexture) {
                    glBindTexture(GL_TEXTURE_2D, texture);
                    boundTexture = texture;
                }
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.size()), type, batch.data());
            }
            batch.clear();
        };
        for (int id : gathered) {
            const Triangle& t = triangles[id];
            const ImDrawCmd& c = data->CmdLists[t.list]->CmdBuffer[t.cmd];
            const GLuint tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(c.GetTexID()));
            int want[4] = {0, 0, width, height};
            if (t.clipped) ClipOf(c, width, height, want);
            if (t.list != list || tex != texture || std::memcmp(want, clip, sizeof want) != 0) {
                flush();
                list = t.list;
                texture = tex;
                std::memcpy(clip, want, sizeof want);
            }
            const ImDrawIdx* idx = data->CmdLists[t.list]->IdxBuffer.Data + t.first;
            batch.insert(batch.end(), idx, idx + 3);
        }
        flush();
    }
    PopWindowPixels();
    glPopClientAttrib();
    glPopAttrib();
}

double PanelTilesDrawn() { return drawnShare; }
