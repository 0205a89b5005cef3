// The program's icon from the idle figure: cut, averaged down to each size, written as .ico.
#include "tools/assetgen/icon.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/poses.h"
#include "tools/assetgen/writers.h"

namespace {

// Margin round the figure, as a share of the square's side.
const double kMargin = 0.04;

struct CoveredArea {
    int left, top, right, bottom;  // covered samples, right and bottom exclusive
};

CoveredArea CoveredSamples(const Canvas& cv) {
    CoveredArea b = {CANVAS_SIZE, CANVAS_SIZE, 0, 0};
    for (int y = 0; y < CANVAS_SIZE; ++y) {
        for (int x = 0; x < CANVAS_SIZE; ++x) {
            if (cv.rgba[(static_cast<size_t>(y) * CANVAS_SIZE + x) * 4 + 3] == 0) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    }
    return b;
}

void PutLe16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void PutLe32(std::vector<unsigned char>& out, unsigned v) {
    PutLe16(out, v & 0xffff);
    PutLe16(out, v >> 16);
}

}  // namespace

IconPicture ShrinkToIcon(const Canvas& cv, int size) {
    IconPicture pic = {size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    CoveredArea b = CoveredSamples(cv);
    if (b.right <= b.left) return pic;
    const double content = std::max(b.right - b.left, b.bottom - b.top);
    const double side = content / (1.0 - 2.0 * kMargin);
    const double x0 = (b.left + b.right) / 2.0 - side / 2.0;
    const double y0 = (b.top + b.bottom) / 2.0 - side / 2.0;
    const double step = side / size;
    for (int oy = 0; oy < size; ++oy) {
        const double ya = y0 + oy * step, yb = ya + step;
        for (int ox = 0; ox < size; ++ox) {
            const double xa = x0 + ox * step, xb = xa + step;
            double cover = 0, sum[3] = {0, 0, 0};
            for (int sy = std::max(0, static_cast<int>(std::floor(ya))); sy < std::min(CANVAS_SIZE, static_cast<int>(std::ceil(yb))); ++sy) {
                const double wy = std::min(yb, sy + 1.0) - std::max(ya, static_cast<double>(sy));
                for (int sx = std::max(0, static_cast<int>(std::floor(xa))); sx < std::min(CANVAS_SIZE, static_cast<int>(std::ceil(xb))); ++sx) {
                    const uint8_t* s = &cv.rgba[(static_cast<size_t>(sy) * CANVAS_SIZE + sx) * 4];
                    if (s[3] == 0) continue;
                    const double w = wy * (std::min(xb, sx + 1.0) - std::max(xa, static_cast<double>(sx)));
                    cover += w;
                    for (int c = 0; c < 3; ++c) sum[c] += w * s[c];
                }
            }
            if (cover <= 0) continue;
            uint8_t* out = &pic.rgba[(static_cast<size_t>(oy) * size + ox) * 4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(sum[c] / cover));
            out[3] = static_cast<uint8_t>(std::lround(std::min(1.0, cover / (step * step)) * 255));
        }
    }
    return pic;
}

IconPicture DrawIconAt(int size) { return ShrinkToIcon(DrawFigureCanvas(IdlePose(0)), size); }

std::vector<IconPicture> DrawIcon() {
    const Canvas figure = DrawFigureCanvas(IdlePose(0));
    std::vector<IconPicture> pictures;
    for (int size : ICON_SIZES) pictures.push_back(ShrinkToIcon(figure, size));
    return pictures;
}

bool WriteIco(const std::string& path, const std::vector<IconPicture>& pictures) {
    std::vector<std::vector<unsigned char>> pngs;
    for (const IconPicture& p : pictures) {
        pngs.push_back(EncodePng(p.size, p.size, p.rgba.data()));
        if (pngs.back().empty()) return false;
    }
    // ICONDIR: reserved, type 1 (icon), count; then one 16-byte entry per picture, where a
    // width or height of 256 is written as 0.
    std::vector<unsigned char> out;
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, static_cast<unsigned>(pictures.size()));
    unsigned offset = 6 + 16 * static_cast<unsigned>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const unsigned side = pictures[i].size >= 256 ? 0 : pictures[i].size;
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);
        PutLe16(out, 1);   // colour planes
        PutLe16(out, 32);  // bits per pixel
        PutLe32(out, static_cast<unsigned>(pngs[i].size()));
        PutLe32(out, offset);
        offset += static_cast<unsigned>(pngs[i].size());
    }
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    return WriteBytes(path, out);
}
