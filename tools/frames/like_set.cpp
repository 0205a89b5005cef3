// The set's place from the frames beside the one imported, the background of a picture without
// clear pixels, and the move of a frame's figure onto its set's place.
#include "tools/frames/like_set.h"

#include <cmath>
#include <cstdlib>

#include "tools/frames/frame_table.h"

// Measures each frame of the set that loads and hands the shapes to PlaceOf. A slot beyond the end
// of skip counts as not skipped, so an empty skip leaves nothing out.
SetPlace SetPlaceIn(const std::string& dir, int set, const std::vector<bool>& skip) {
    std::vector<FrameShape> shapes;
    for (const FrameEntry& e : FrameTable()) {
        if (e.set != set || (static_cast<size_t>(e.slot) < skip.size() && skip[static_cast<size_t>(e.slot)])) continue;
        bool loaded = false;
        FrameShape s = MeasureFrameFile(dir + "/" + e.path, loaded);
        if (loaded) shapes.push_back(s);
    }
    // Pointers are taken only once shapes is complete, since a push_back could move its elements
    // and leave them dangling.
    std::vector<const FrameShape*> of;
    for (const FrameShape& s : shapes) of.push_back(&s);
    return PlaceOf(of);
}

bool NoClearPixel(const Picture& pic) {
    for (size_t i = 3; i < pic.rgba.size(); i += 4)
        if (pic.rgba[i] < kFigureAlpha) return false;
    return true;
}

// A flood fill from the edges with its own stack, so a large picture does not deepen the call
// stack. Only the top left pixel gives the background colour.
void ClearBackground(Picture& pic) {
    if (pic.width <= 0 || pic.height <= 0) return;
    const uint8_t* c = pic.At(0, 0);
    // Copied out because c points into the picture: the fill zeroes that pixel, and later
    // comparisons would be made with black.
    const int bg[3] = {c[0], c[1], c[2]};
    auto near = [&](const uint8_t* p) {
        return std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) <= kBackgroundDifference;
    };
    std::vector<uint8_t> seen(static_cast<size_t>(pic.width) * pic.height, 0);
    std::vector<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return;
        // Marked when queued, so a pixel enters the list once. Without the mark a dark background
        // would match again after being zeroed, and the loop would not end.
        uint8_t& s = seen[static_cast<size_t>(y) * pic.width + x];
        if (s || !near(pic.At(x, y))) return;
        s = 1;
        todo.push_back({x, y});
    };
    // All four borders are starting points, so background that the figure cuts in two is reached
    // from both sides.
    for (int x = 0; x < pic.width; ++x) {
        visit(x, 0);
        visit(x, pic.height - 1);
    }
    for (int y = 0; y < pic.height; ++y) {
        visit(0, y);
        visit(pic.width - 1, y);
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        uint8_t* p = pic.At(x, y);
        p[0] = p[1] = p[2] = p[3] = 0;
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
}

bool MoveOntoPlace(Picture& frame, const SetPlace& place, std::string& why) {
    const FrameShape shape = MeasureFrame(frame.rgba.data(), frame.width, frame.height, 4, false);
    const Offset o = OffPlace(shape, place);
    if (!o.off) return true;
    // dx to the right and dy up, in the frame's pixels: the figure moves back by both.
    const int mx = -static_cast<int>(std::lround(o.dx)), my = static_cast<int>(std::lround(o.dy));
    // With dx 3 and dy 2 the figure goes 3 left and 2 down, as rows count downwards. The copy
    // leaves frame untouched if the move fails.
    Picture moved = frame;
    std::fill(moved.rgba.begin(), moved.rgba.end(), 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.At(x, y);
            // Fully clear pixels may fall outside; a pixel with any alpha at all may not.
            if (p[3] == 0) continue;
            const int tx = x + mx, ty = y + my;
            if (tx < 0 || ty < 0 || tx >= frame.width || ty >= frame.height) {
                why = "moved onto its set's place (" + std::to_string(mx) + ", " + std::to_string(-my) +
                      " px), its figure would reach outside the frame";
                return false;
            }
            std::copy(p, p + 4, moved.At(tx, ty));
        }
    }
    frame = std::move(moved);
    return true;
}
