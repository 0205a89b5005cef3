// Frame placement: the bottom centre of a smaller picture on the bottom centre of the frame (or
// its own pivot there), a larger one refused or scaled down.
#include "tools/frames/place.h"

#include <algorithm>
#include <cmath>

#include "tools/frames/frame_table.h"

namespace {

std::string Size(int w, int h) { return std::to_string(w) + " × " + std::to_string(h); }

// Swaps each row of the top half with its mirror row in the bottom half. The loop must stop at
// half the height, as going on would swap the rows back. With 5 rows, 0 and 4 then 1 and 3 change
// places and row 2 stays.
void FlipRows(Picture& pic) {
    const size_t row = static_cast<size_t>(pic.width) * 4;
    for (int y = 0; y < pic.height / 2; ++y)
        std::swap_ranges(pic.At(0, y), pic.At(0, y) + row, pic.At(0, pic.height - 1 - y));
}

// Swaps whole pixels, four bytes at a time, so the channels inside a pixel keep their order.
void MirrorColumns(Picture& pic) {
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width / 2; ++x) std::swap_ranges(pic.At(x, y), pic.At(x, y) + 4, pic.At(pic.width - 1 - x, y));
}

}  // namespace

// Works on a copy, so one Placement can serve pictures of every set. A set outside 1 to 3 gets the
// copy unchanged, and the range test also keeps the index inside perSet.
Placement Placement::ForSet(int set) const {
    Placement p = *this;
    if (set >= 1 && set <= 3 && perSet[set].given) {
        p.anchored = true;
        p.anchorX = perSet[set].x;
        p.anchorY = perSet[set].y;
    }
    return p;
}

// Each output pixel is the average of a block of source pixels. Going from 300 columns to 128, the
// first three blocks are columns 0-1, 2-3 and 4-6: when shrinking, blocks meet without gap or
// overlap.
Picture BoxScale(const Picture& pic, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * pic.height / height);
        // A block is at least one pixel, even when the output is larger than the source; otherwise
        // n would be 0 and divide below.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * pic.height / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * pic.width / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * pic.width / width));
            uint64_t weighed[3] = {}, plain[3] = {}, alpha = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = pic.At(sx, sy);
                    for (int c = 0; c < 3; ++c) {
                        weighed[c] += static_cast<uint64_t>(p[c]) * p[3];
                        plain[c] += p[c];
                    }
                    alpha += p[3];
                    ++n;
                }
            }
            uint8_t* q = out.At(x, y);
            // Adding half the divisor rounds to nearest. An opaque red pixel beside a clear green
            // one gives full red at alpha 128, with no green. A wholly clear block has no alpha to
            // divide by, so it takes the plain average.
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>(alpha > 0 ? (weighed[c] + alpha / 2) / alpha : (plain[c] + n / 2) / n);
            q[3] = static_cast<uint8_t>((alpha + n / 2) / n);
        }
    }
    return out;
}

bool PlaceInFrame(Picture pic, const Placement& how, bool othersFull, Picture& frame, std::string& why) {
    // Turning comes before the anchor is used and leaves the anchor alone, so X,Y count in the
    // turned picture. pic is the function's own copy.
    if (how.flip) FlipRows(pic);
    if (how.mirror) MirrorColumns(pic);
    const int side = kFrameSide;
    // Taken before any scaling, so messages give the size the picture came with.
    const std::string was = Size(pic.width, pic.height);
    int ax = how.anchorX, ay = how.anchorY;
    if (pic.width > side || pic.height > side) {
        if (!how.fit) {
            why = "is " + was + " pixels, larger than the " + Size(side, side) +
                  " frame (--fit scales it down)";
            return false;
        }
        // The smaller ratio makes both sides fit: 300 × 200 becomes 128 × 85. The clamp keeps a
        // very thin picture at least one pixel across.
        const double scale = std::min(static_cast<double>(side) / pic.width, static_cast<double>(side) / pic.height);
        const int w = std::clamp(static_cast<int>(std::lround(pic.width * scale)), 1, side);
        const int h = std::clamp(static_cast<int>(std::lround(pic.height * scale)), 1, side);
        // The pivot moves with the pixels, by the rounded sizes: column 150 of 300 lands on 64 of
        // 128. This must come before pic is replaced, since it divides by the old size.
        ax = static_cast<int>(std::lround(ax * static_cast<double>(w) / pic.width));
        ay = static_cast<int>(std::lround(ay * static_cast<double>(h) / pic.height));
        pic = BoxScale(pic, w, h);
    } else if ((pic.width != side || pic.height != side) && othersFull && !how.fit && !how.anchored && !how.likeSet) {
        why = "is " + was + " pixels while the other pictures are " + Size(side, side) +
              " (--anchor X,Y places it, --fit takes it as it is)";
        return false;
    }
    // An anchored picture of full size still goes the long way below, because its pivot may shift
    // it.
    if (pic.width == side && pic.height == side && !how.anchored) {
        frame = pic;
        return true;
    }
    // Top-left corner of the picture in the frame: the pivot on the bottom centre pixel, (64,
    // 127) from the top left, else the picture's bottom edge on the frame's. Clear pixels that
    // fall outside are dropped; a pixel with any opacity there refuses the placement.
    const int left = how.anchored ? side / 2 - ax : (side - pic.width) / 2;
    // An anchor of 10,20 gives left 54 and top 107, so that pixel lands on 64,127.
    const int top = how.anchored ? side - 1 - ay : side - pic.height;
    frame = Picture{};
    frame.width = frame.height = side;
    frame.rgba.assign(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.At(x, y);
            const int fx = left + x, fy = top + y;
            if (fx >= 0 && fy >= 0 && fx < side && fy < side) {
                std::copy(p, p + 4, frame.At(fx, fy));
            } else if (p[3] != 0) {
                // Only an anchored picture can get here, as a centred one is at most 128 a side by
                // now. The pivot is given as the caller wrote it, before scaling, to match the
                // size beside it. frame may be partly filled when false is returned.
                why = "placed with its pivot " + std::to_string(how.anchorX) + "," + std::to_string(how.anchorY) +
                      " on the frame's bottom centre, its " + was + " pixels reach outside the " + Size(side, side) +
                      " frame";
                return false;
            }
        }
    }
    return true;
}
