// One pass over a frame's pixels: how much of each cell of a fine grid is opaque (and, where the
// frame may have no clear pixels, differs from its corners' colour), and the box of each; the
// figure's box and its shape over the box come from them.
#include "tools/lib/check/frame_shape.h"

#include <algorithm>
#include <cstdlib>

#include "actors/character.h"
#include "gfx/tga_decode.h"

namespace {

// The fine grid the pass sums into: the box is found to a cell of it for large frames, exact
// for frames up to 128 pixels a side; its cells are whole columns and rows of pixels.
const int kFine = 128;

// Each pixel's cell along one side of n pixels: one division per column or row, not per pixel.
std::vector<int> Cells(int n) {
    std::vector<int> cell(static_cast<size_t>(n));
    const int cells = std::min(n, kFine);
    for (int i = 0; i < n; ++i) cell[static_cast<size_t>(i)] = static_cast<int>(int64_t{i} * cells / n);
    return cell;
}

// The figure found in one grid: the summed coverage of each cell (in pixels) and the extent, in
// pixels, of the figure's pixels.
struct Grid {
    int cellsX, cellsY;
    std::vector<uint32_t> sum;
    int minX = 0x7fffffff, maxX = -1, minY = 0x7fffffff, maxY = -1;   // y from the bottom
    void Take(int x, int y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The shape over the figure's box, from the grid's cells (the pixels of each cell counted).
ShapeMap ShapeOver(const Grid& g, const std::vector<int>& cellX, const std::vector<int>& cellY,
                   const std::vector<uint32_t>& pixelsX, const std::vector<uint32_t>& pixelsY) {
    ShapeMap map(kShapeSide * kShapeSide, 0.0f);
    std::vector<float> weight(kShapeSide * kShapeSide, 0.0f);
    const int cx0 = cellX[static_cast<size_t>(g.minX)], cx1 = cellX[static_cast<size_t>(g.maxX)];
    const int cy0 = cellY[static_cast<size_t>(g.minY)], cy1 = cellY[static_cast<size_t>(g.maxY)];
    for (int cy = cy0; cy <= cy1; ++cy) {
        const int sy = (cy - cy0) * kShapeSide / (cy1 - cy0 + 1);
        for (int cx = cx0; cx <= cx1; ++cx) {
            const int sx = (cx - cx0) * kShapeSide / (cx1 - cx0 + 1);
            const float pixels = static_cast<float>(pixelsX[static_cast<size_t>(cx)]) * static_cast<float>(pixelsY[static_cast<size_t>(cy)]);
            map[sy * kShapeSide + sx] += static_cast<float>(g.sum[static_cast<size_t>(cy * g.cellsX + cx)]);
            weight[sy * kShapeSide + sx] += pixels;
        }
    }
    for (size_t i = 0; i < map.size(); ++i) map[i] = weight[i] > 0 ? map[i] / weight[i] : 0.0f;
    return map;
}

}  // namespace

FrameShape MeasureFrame(const uint8_t* pixels, int width, int height, int bytesPerPixel, bool bottomFirst) {
    FrameShape s;
    if (width <= 0 || height <= 0 || pixels == nullptr) return s;
    const bool alpha = bytesPerPixel == 4;
    s.alpha = alpha;
    const std::vector<int> cellX = Cells(width), cellY = Cells(height);
    const int cellsX = std::min(width, kFine), cellsY = std::min(height, kFine);
    std::vector<uint32_t> pixelsX(static_cast<size_t>(cellsX), 0), pixelsY(static_cast<size_t>(cellsY), 0);
    for (int c : cellX) ++pixelsX[static_cast<size_t>(c)];
    for (int c : cellY) ++pixelsY[static_cast<size_t>(c)];
    const size_t stride = static_cast<size_t>(width) * bytesPerPixel;
    auto row = [&](int fromBottom) {
        return pixels + static_cast<size_t>(bottomFirst ? fromBottom : height - 1 - fromBottom) * stride;
    };
    // The corners' colour, for a frame whose corners are not clear: a background painted in.
    const uint8_t* corner = row(0);
    const bool cornersClear = alpha && corner[3] < kFigureAlpha && row(height - 1)[3] < kFigureAlpha &&
                              row(0)[stride - 1] < kFigureAlpha && row(height - 1)[stride - 1] < kFigureAlpha;
    Grid opaque{cellsX, cellsY, std::vector<uint32_t>(static_cast<size_t>(cellsX) * cellsY, 0)};
    Grid differs = opaque;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(y);
        uint32_t* sumO = &opaque.sum[static_cast<size_t>(cellY[static_cast<size_t>(y)]) * cellsX];
        uint32_t* sumD = &differs.sum[static_cast<size_t>(cellY[static_cast<size_t>(y)]) * cellsX];
        int firstO = -1, lastO = -1, firstD = -1, lastD = -1;
        for (int x = 0; x < width; ++x, p += bytesPerPixel) {
            const bool o = !alpha || p[3] >= kFigureAlpha;
            if (o) {
                if (firstO < 0) firstO = x;
                lastO = x;
                ++sumO[cellX[static_cast<size_t>(x)]];
            }
            if (!cornersClear) {
                const bool d = std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > kBackgroundDifference;
                if (d) {
                    if (firstD < 0) firstD = x;
                    lastD = x;
                    ++sumD[cellX[static_cast<size_t>(x)]];
                }
            }
        }
        if (firstO >= 0) {
            opaque.Take(firstO, y);
            opaque.Take(lastO, y);
        }
        if (firstD >= 0) {
            differs.Take(firstD, y);
            differs.Take(lastD, y);
        }
        if (alpha && (firstO != 0 || lastO != width - 1)) s.clearPixels = true;
    }
    if (alpha && !s.clearPixels) {
        // Every row opaque from end to end is no proof of no clear pixel inside a row.
        uint64_t total = 0;
        for (uint32_t v : opaque.sum) total += v;
        s.clearPixels = total < static_cast<uint64_t>(width) * height;
    }
    const Grid& g = s.clearPixels || cornersClear ? opaque : differs;
    if (g.maxX < 0) return s;
    s.figure = true;
    const double sx = static_cast<double>(DRAWN_SIZE) / width, sy = static_cast<double>(DRAWN_SIZE) / height;
    s.left = g.minX * sx;
    s.right = (g.maxX + 1) * sx;
    s.feet = g.minY * sy;
    s.top = (g.maxY + 1) * sy;
    s.shape = ShapeOver(g, cellX, cellY, pixelsX, pixelsY);
    // The middle column by the figure's pixels: where arms, legs and a scarf swing about a body,
    // the body keeps it, where the box's centre moves with each stride.
    std::vector<uint64_t> columns(static_cast<size_t>(g.cellsX), 0);
    uint64_t total = 0;
    for (int cy = 0; cy < g.cellsY; ++cy)
        for (int cx = 0; cx < g.cellsX; ++cx) columns[static_cast<size_t>(cx)] += g.sum[static_cast<size_t>(cy * g.cellsX + cx)];
    for (uint64_t c : columns) total += c;
    uint64_t below = 0;
    for (int cx = 0; cx < g.cellsX; ++cx) {
        const uint64_t c = columns[static_cast<size_t>(cx)];
        if (2 * (below + c) >= total) {
            // Within the cell, as far in as the half falls; the cell spans its pixels' columns.
            const double into = c > 0 ? (static_cast<double>(total) / 2 - static_cast<double>(below)) / static_cast<double>(c) : 0.5;
            s.middleX = (cx + into) * static_cast<double>(DRAWN_SIZE) / g.cellsX;
            break;
        }
        below += c;
    }
    return s;
}

ShapeMap Flipped(const ShapeMap& m, bool upsideDown, bool mirrored) {
    ShapeMap out(m.size());
    for (int y = 0; y < kShapeSide; ++y)
        for (int x = 0; x < kShapeSide; ++x)
            out[y * kShapeSide + x] = m[(upsideDown ? kShapeSide - 1 - y : y) * kShapeSide + (mirrored ? kShapeSide - 1 - x : x)];
    return out;
}

float ShapeDistance(const ShapeMap& a, const ShapeMap& b) {
    float d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

FrameShape MeasureFrameFile(const std::string& path, bool& loaded) {
    TextureImage img = {};
    loaded = DecodeTGAFile(&img, path.c_str());
    FrameShape s;
    if (loaded) s = MeasureFrame(img.pixels, img.width, img.height, static_cast<int>(img.bpp / 8), true);
    std::free(img.pixels);
    return s;
}

namespace {
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

SetPlace PlaceOf(const std::vector<const FrameShape*>& frames) {
    std::vector<double> centre, feet, width, height;
    for (const FrameShape* f : frames) {
        if (f == nullptr || !f->figure || !f->clearPixels) continue;
        centre.push_back(f->CentreX());
        feet.push_back(f->feet);
        width.push_back(f->Width());
        height.push_back(f->Height());
    }
    SetPlace p;
    if (centre.empty()) return p;
    p.known = true;
    p.frames = static_cast<int>(centre.size());
    p.centreX = Median(centre);
    p.feet = Median(feet);
    p.width = Median(width);
    p.height = Median(height);
    return p;
}

Offset OffPlace(const FrameShape& f, const SetPlace& p) {
    Offset o;
    if (!f.figure || !p.known) return o;
    o.dx = f.CentreX() - p.centreX;
    o.dy = f.feet - p.feet;
    o.off = std::abs(o.dx) > std::max(6.0, p.width / 5) || std::abs(o.dy) > std::max(3.0, p.height / 25);
    return o;
}
