// stage-frames contact: one picture of every slot as the program draws it (over its black
// background, stretched to 128 x 128), a row per set, each labelled with its slot number and file
// name; a slot the program leaves empty is white, as the program draws it, with the reason; each
// set's feet line and middle column drawn as guides behind its frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/lib/check/frame_file.h"
#include "tools/frames/commands.h"
#include "tools/frames/frame_table.h"
#include "tools/frames/label_font.h"
#include "tools/frames/like_set.h"
#include "tools/frames/output_files.h"

namespace {

const int kMargin = 10;
const int kTagColumn = 44;
const Rgb8 kBackground = {43, 43, 43}, kLabel = {224, 224, 224}, kReason = {170, 0, 0};
// The guides of a set's place, its feet line and middle column, drawn behind the figures.
const Rgb8 kGuide = {0, 150, 190};

void Fill(Picture& pic, int left, int top, int w, int h, Rgb8 c) {
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) {
            uint8_t* p = pic.At(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
}

// The frame stretched to the cell (nearest texel) and blended over black, as the scene shows it.
void DrawFrame(Picture& sheet, int left, int top, const Picture& frame) {
    for (int y = 0; y < kFrameSide; ++y) {
        for (int x = 0; x < kFrameSide; ++x) {
            const uint8_t* s = frame.At(x * frame.width / kFrameSide, y * frame.height / kFrameSide);
            uint8_t* p = sheet.At(left + x, top + y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
            p[3] = 255;
        }
    }
}

// The set's feet line (its lowest opaque row) and middle column across a cell, where the frame is
// clear: the frames that stand off them show at a glance.
void DrawGuides(Picture& sheet, int left, int top, const Picture& frame, const SetPlace& place) {
    if (!place.known) return;
    const int feetRow = kFrameSide - 1 - static_cast<int>(std::lround(place.feet));
    const int middle = static_cast<int>(place.centreX);
    auto guide = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kFrameSide || y >= kFrameSide) return;
        if (frame.At(x * frame.width / kFrameSide, y * frame.height / kFrameSide)[3] >= kFigureAlpha) return;
        uint8_t* p = sheet.At(left + x, top + y);
        p[0] = kGuide.r;
        p[1] = kGuide.g;
        p[2] = kGuide.b;
    };
    for (int x = 0; x < kFrameSide; ++x) guide(x, feetRow);
    for (int y = 0; y < kFrameSide; ++y) guide(middle, y);
}

}  // namespace

int Contact(const std::string& from, const std::string& out) {
    LabelFont font;
    std::string why;
    if (!font.Load(LabelFontPath(), 13.0f, why)) {
        PrintProblems({why});
        return kRefused;
    }
    int columns = 0, rows = 0;
    for (int set = 1; !SetTag(set).empty(); ++set) {
        int n = 0;
        for (const FrameEntry& e : FrameTable()) n += e.set == set;
        columns = n > columns ? n : columns;
        rows += n > 0;
    }
    const int label = font.LineHeight() + 6, pitchX = kFrameSide + kMargin, pitchY = kFrameSide + label + kMargin;
    Picture sheet;
    sheet.width = kMargin + kTagColumn + columns * pitchX;
    sheet.height = kMargin + rows * pitchY;
    sheet.rgba.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
    Fill(sheet, 0, 0, sheet.width, sheet.height, kBackground);
    // Each set's place, from its frames as stage-check measures them.
    std::vector<SetPlace> places(4);
    for (int set = 1; set <= 3; ++set) places[static_cast<size_t>(set)] = SetPlaceIn(from, set, {});
    int row = -1, lastSet = 0, column = 0;
    int refused = 0;
    for (const FrameEntry& e : FrameTable()) {
        if (e.set != lastSet) {
            lastSet = e.set;
            ++row;
            column = 0;
            font.Draw(sheet, kMargin, kMargin + row * pitchY + kFrameSide / 2 - font.LineHeight() / 2, SetTag(e.set),
                      kLabel);
        }
        const int left = kMargin + kTagColumn + column++ * pitchX, top = kMargin + row * pitchY;
        TextureImage img = {};
        const FrameFileStatus st = ReadFrameFile(from + "/" + e.path, img);
        if (st.state == FrameFileState::Loads) {
            const Picture shown = FrameAsShown(img);
            DrawFrame(sheet, left, top, shown);
            DrawGuides(sheet, left, top, shown, places[static_cast<size_t>(e.set)]);
            std::free(img.pixels);
        } else {
            ++refused;
            Fill(sheet, left, top, kFrameSide, kFrameSide, {255, 255, 255});
            int y = top + 4;
            std::string reason = st.state == FrameFileState::Refused ? "refused: " + st.reason : st.reason;
            // A file there in other letter case: Windows would draw it, Linux does not.
            const std::string found = st.state == FrameFileState::Missing ? FoundAs(from, e.path) : "";
            if (!found.empty() && found != e.path) reason += " (found " + found + ": rename it)";
            for (const std::string& line : font.Wrap(reason, kFrameSide - 8)) {
                if (y + font.LineHeight() > top + kFrameSide) break;
                font.Draw(sheet, left + 4, y, line, kReason);
                y += font.LineHeight();
            }
        }
        const std::string name = e.path.substr(e.path.rfind('/') + 1);
        font.Draw(sheet, left, top + kFrameSide + 3, std::to_string(e.slot) + "  " + name, kLabel);
    }
    const std::vector<uint8_t> png = EncodePng(sheet);
    bool ruled = false;
    if (png.empty() || !WriteOutputs({{out, png}}, why, ruled)) {
        PrintProblems({png.empty() ? out + ": cannot be encoded" : why});
        return ruled ? kBadUsage : kRefused;
    }
    std::printf("stage-frames: contact sheet of %zu slots written to %s (%d empty)\n", FrameTable().size(),
                out.c_str(), refused);
    return kDone;
}
