// The program's icon from the idle figure: drawn at its own pixels when small, averaged down when large, written as .ico.
#include "tools/assetgen/icon.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/poses.h"
#include "tools/assetgen/writers.h"

namespace {

// Margin round the figure, as a share of the square's side.
const double kMargin = 0.04;
// Up to this size the icon is drawn at its own pixels, with outlines one pixel wide; larger
// ones are averaged down from the supersampled canvas.
const int kOwnSizeAtMost = 32;
const int kPartOutlinesFrom = 32;

// Half-open box in sample coordinates, so right - left is the width in samples. It is empty when
// right <= left.
struct CoveredArea {
    int left, top, right, bottom;  // covered samples, right and bottom exclusive
};

// Scans the alpha bytes and widens the box round each covered sample. It starts inside out (512,
// 512, 0, 0), so the first hit sets all four edges and a blank canvas keeps right below left,
// which ShrinkToIcon tests.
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

// Low byte first, as .ico fields are stored; bits above the low 16 are dropped.
void PutLe16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void PutLe32(std::vector<unsigned char>& out, unsigned v) {
    PutLe16(out, v & 0xffff);
    PutLe16(out, v >> 16);
}

// The square cut from the canvas, in samples: its top left and the samples one icon pixel spans.
struct IconSquare {
    double x0, y0, step;
};

bool FigureSquare(const Canvas& cv, int size, IconSquare& sq) {
    CoveredArea b = CoveredSamples(cv);
    if (b.right <= b.left) return false;
    const double content = std::max(b.right - b.left, b.bottom - b.top);
    const double side = content / (1.0 - 2.0 * kMargin);
    sq = {(b.left + b.right) / 2.0 - side / 2.0, (b.top + b.bottom) / 2.0 - side / 2.0, side / size};
    return true;
}

}  // namespace

IconPicture DrawIconAtOwnSize(int size) {
    IconPicture pic = {size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    std::vector<Part> parts;
    const Canvas cv = DrawFigureCanvas(IdlePose(0), &parts);
    IconSquare sq;
    if (!FigureSquare(cv, size, sq)) return pic;
    const Vec origin = {static_cast<float>(sq.x0 / SUPERSAMPLE), static_cast<float>(sq.y0 / SUPERSAMPLE)};
    const float scale = static_cast<float>(sq.step / SUPERSAMPLE);
    // Below 32 px the parts' own outlines would leave little else: the parts are filled and the
    // whole figure gets the one outline.
    const bool partOutlines = size >= kPartOutlinesFrom;
    for (const Part& part : parts) DrawPartAtPixels(pic.rgba, size, origin, scale, part, partOutlines);
    if (!partOutlines) OutlineAtPixels(pic.rgba, size);
    return pic;
}

IconPicture ShrinkToIcon(const Canvas& cv, int size) {
    IconPicture pic = {size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    IconSquare sq;
    if (!FigureSquare(cv, size, sq)) return pic;
    const double x0 = sq.x0, y0 = sq.y0, step = sq.step;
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

IconPicture DrawIconAt(int size) {
    return size <= kOwnSizeAtMost ? DrawIconAtOwnSize(size) : ShrinkToIcon(DrawFigureCanvas(IdlePose(0)), size);
}

std::vector<IconPicture> DrawIcon() {
    std::vector<IconPicture> pictures;
    for (int size : ICON_SIZES) pictures.push_back(DrawIconAt(size));
    return pictures;
}

// Encodes every picture before building the directory, because the entries need the PNG lengths. A
// failed encoding returns before the file is opened.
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
    // The first PNG follows the 6-byte header and the entries: with seven pictures it starts at
    // byte 118.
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
    // Same order as the entries, or their offsets would point at the wrong picture.
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    return WriteBytes(path, out);
}
