// A grid sheet: equal cells read like text, slot 1 in the top-left corner.
#include "tools/frames/sheet.h"

#include <algorithm>

#include "tools/frames/frame_table.h"

// Copies row by row, since the rectangle's rows lie a whole sheet width apart in the source.
// Nothing is checked here: CutGrid's remainder test and CutJson's range test keep the rectangle
// inside the sheet.
Picture CutRect(const Picture& sheet, int left, int top, int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::copy(sheet.At(left, top + y), sheet.At(left, top + y) + static_cast<size_t>(w) * 4, p.At(0, y));
    return p;
}

void CutGrid(const Picture& sheet, const std::string& sheetName, int cw, int ch, std::vector<Piece>& pieces,
             std::vector<std::string>& errors) {
    // Refused before a piece is appended: a sheet 100 wide with cells of 32 leaves 4 over. Passing
    // also means that no cell below reaches past an edge. Both cell sides must be non-zero, as
    // they divide here.
    if (sheet.width % cw != 0 || sheet.height % ch != 0) {
        errors.push_back(sheetName + ": is " + std::to_string(sheet.width) + " × " + std::to_string(sheet.height) +
                         " pixels, not a whole number of " + std::to_string(cw) + " × " + std::to_string(ch) +
                         " cells");
        return;
    }
    const int columns = sheet.width / cw, cells = columns * (sheet.height / ch);
    const int slots = static_cast<int>(FrameTable().size());
    // Cells past the last slot that hold a picture: one line for them all, as a wrong cell size
    // can make thousands of them.
    int full = 0, first = 0;
    // With 4 columns, k = 5 is column 1 of row 1, reported as cell 6 and bound for slot 6.
    for (int k = 0; k < cells; ++k) {
        Picture cell = CutRect(sheet, (k % columns) * cw, (k / columns) * ch, cw, ch);
        if (k < slots) {
            pieces.push_back({sheetName + ", cell " + std::to_string(k + 1), k + 1, std::move(cell)});
            continue;
        }
        bool clear = true;
        // Looks at alpha alone, the fourth byte of each pixel, so colour left under zero alpha
        // still counts as clear.
        for (size_t i = 3; i < cell.rgba.size() && clear; i += 4) clear = cell.rgba[i] == 0;
        if (!clear && full++ == 0) first = k + 1;
    }
    if (full == 1)
        errors.push_back(sheetName + ", cell " + std::to_string(first) + ": holds a picture, but there are only " +
                         std::to_string(slots) + " frames");
    else if (full > 1)
        errors.push_back(sheetName + ": " + std::to_string(full) + " cells past the " + std::to_string(slots) +
                         "th hold a picture (the first: cell " + std::to_string(first) + "), but there are only " +
                         std::to_string(slots) + " frames; are the cells " + std::to_string(cw) + " × " +
                         std::to_string(ch) + " pixels?");
}
