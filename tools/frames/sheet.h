// Sprite sheets cut into frames: a grid of equal cells, or the rectangles of the JSON data that
// pixel-art editors and texture packers write beside a sheet.
#ifndef STAGE_TOOLS_FRAMES_SHEET_H
#define STAGE_TOOLS_FRAMES_SHEET_H

#include <string>
#include <vector>

#include "tools/frames/picture.h"

// One picture bound for a slot, with the words that name where it came from.
struct Piece {
    std::string from;   // "walk.png" or "sheet.png, cell 5" or "sheet.json, frame \"x\""
    int slot;
    Picture picture;
};

// The rectangle w x h at (left, top) of the sheet, which the caller keeps inside it.
Picture CutRect(const Picture& sheet, int left, int top, int w, int h);

// Cells of cellWidth x cellHeight, left to right and top to bottom, slot 1 first. Cells past
// the last slot must be clear. Problems are appended to errors as "NAME: what is wrong".
void CutGrid(const Picture& sheet, const std::string& sheetName, int cellWidth, int cellHeight,
             std::vector<Piece>& pieces, std::vector<std::string>& errors);
// The frames of the JSON document text (named jsonName in messages), in its hash form ("frames": {NAME: {...}}) or its
// array form ("frames": [{"filename": NAME, ...}]), matched by name (hk01_05) or by their place
// in meta.frameTags (idle, walk, turn). A trimmed frame is put back on its untrimmed canvas.
void CutJson(const Picture& sheet, const std::string& sheetName, const std::string& jsonName,
             const std::string& text, std::vector<Piece>& pieces, std::vector<std::string>& errors);

#endif
