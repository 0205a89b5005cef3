// The panels' tiles: each draw hashes the triangles falling in each 32 x 32 tile of the window, in
// drawing order, and draws again only the tiles whose hash changed, each run of them in a tile row
// under one scissor with just the triangles that touch it, as Dear ImGui's OpenGL 2 backend draws.
#include "tools/view/panel_tiles.h"

#include <GL/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int kTile = 32;

struct Triangle {
    int list, cmd;
    unsigned first;      // its first index in the list's index buffer
    int col0, col1;      // the tile columns it touches
};

int columns = 0, rows = 0;
std::vector<uint64_t> hashes, shown;     // per tile: as now, as last drawn
std::vector<uint8_t> marked;             // per tile: to be drawn this time
std::vector<std::vector<int>> rowTriangles;   // per tile row: the triangles touching it, in order
std::vector<Triangle> triangles;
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

// The cmd's clip rectangle in whole pixels, inside the window: x0, y0, x1, y1.
void ClipOf(const ImDrawCmd& c, int width, int height, int* r) {
    r[0] = std::max(0, static_cast<int>(c.ClipRect.x));
    r[1] = std::max(0, static_cast<int>(c.ClipRect.y));
    r[2] = std::min(width, static_cast<int>(c.ClipRect.z));
    r[3] = std::min(height, static_cast<int>(c.ClipRect.w));
}

void MarkRect(const TileRect& r) {
    const int c0 = std::max(0, r.x / kTile), c1 = std::min(columns - 1, (r.x + r.w - 1) / kTile);
    const int r0 = std::max(0, r.y / kTile), r1 = std::min(rows - 1, (r.y + r.h - 1) / kTile);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) marked[static_cast<size_t>(y) * columns + x] = 1;
}

// The runs of marked tiles in tile row y, one call per run with its first and last column + 1.
template <typename Each>
void EachRun(int y, Each each) {
    int x = 0;
    while (x < columns) {
        if (!marked[static_cast<size_t>(y) * columns + x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < columns && marked[static_cast<size_t>(y) * columns + end]) ++end;
        each(x, end);
        x = end;
    }
}

}  // namespace

void MarkPanelTiles(ImDrawData* data, int width, int height, bool fresh, const TileRect* always, int alwaysCount,
                    const TileRect* covered) {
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
                const int px0 = std::max(clip[0], static_cast<int>(x0) - 1), px1 = std::min(clip[2] - 1, static_cast<int>(x1) + 1);
                const int py0 = std::max(clip[1], static_cast<int>(y0) - 1), py1 = std::min(clip[3] - 1, static_cast<int>(y1) + 1);
                if (px1 < px0 || py1 < py0) continue;
                uint64_t h = cmdHash;
                for (const ImDrawVert* p : v) h = HashBytes(p, sizeof(ImDrawVert), h);
                Triangle t{n, ci, c.IdxOffset + e, px0 / kTile, px1 / kTile};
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
    // Tiles wholly under the scene are drawn over by it: only the others are cleared (on
    // llvmpipe a scissored clear is a drawn rectangle).
    for (size_t i = 0; i < marked.size(); ++i) count += marked[i];
    std::vector<uint8_t> drawn = marked;
    if (covered != nullptr) {
        const int c0 = (covered->x + kTile - 1) / kTile, c1 = (covered->x + covered->w) / kTile;
        const int r0 = (covered->y + kTile - 1) / kTile, r1 = std::min(rows, (covered->y + covered->h) / kTile);
        for (int y = std::max(0, r0); y < r1; ++y)
            for (int x = std::max(0, c0); x < std::min(columns, c1); ++x) marked[static_cast<size_t>(y) * columns + x] = 0;
    }
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < rows; ++y) {
        EachRun(y, [&](int x0, int x1) {
            glScissor(x0 * kTile, height - std::min(height, (y + 1) * kTile), (x1 - x0) * kTile, kTile);
            glClear(GL_COLOR_BUFFER_BIT);
        });
    }
    glDisable(GL_SCISSOR_TEST);
    marked.swap(drawn);
    drawnShare = hashes.empty() ? 0 : static_cast<double>(count) / static_cast<double>(hashes.size());
}

void DrawPanelTiles(ImDrawData* data, int width, int height) {
    if (data == nullptr || triangles.empty()) return;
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
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLenum type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    int boundList = -1;
    for (int y = 0; y < rows; ++y) {
        const std::vector<int>& here = rowTriangles[y];
        if (here.empty()) continue;
        EachRun(y, [&](int x0, int x1) {
            const int rx0 = x0 * kTile, rx1 = std::min(width, x1 * kTile);
            const int ry0 = y * kTile, ry1 = std::min(height, (y + 1) * kTile);
            int list = -1, cmd = -1;
            auto flush = [&]() {
                if (batch.empty()) return;
                const ImDrawList* l = data->CmdLists[list];
                const ImDrawCmd& c = l->CmdBuffer[cmd];
                if (boundList != list) {
                    const char* base = reinterpret_cast<const char*>(l->VtxBuffer.Data);
                    glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, pos));
                    glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, uv));
                    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + IM_OFFSETOF(ImDrawVert, col));
                    boundList = list;
                }
                int clip[4];
                ClipOf(c, width, height, clip);
                const int sx0 = std::max(clip[0], rx0), sx1 = std::min(clip[2], rx1);
                const int sy0 = std::max(clip[1], ry0), sy1 = std::min(clip[3], ry1);
                if (sx1 > sx0 && sy1 > sy0) {
                    glScissor(sx0, height - sy1, sx1 - sx0, sy1 - sy0);
                    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(c.GetTexID())));
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.size()), type, batch.data());
                }
                batch.clear();
            };
            for (int id : here) {
                const Triangle& t = triangles[id];
                if (t.col1 < x0 || t.col0 >= x1) continue;
                if (t.list != list || t.cmd != cmd) {
                    flush();
                    list = t.list;
                    cmd = t.cmd;
                }
                const ImDrawIdx* idx = data->CmdLists[t.list]->IdxBuffer.Data + t.first;
                batch.insert(batch.end(), idx, idx + 3);
            }
            flush();
        });
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

double PanelTilesDrawn() { return drawnShare; }
