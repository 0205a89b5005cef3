// The 27 frame slots as stage-frames names them, from the program's own frame sets and file
// names, and the one TGA layout the program reads.
#ifndef STAGE_TOOLS_FRAMES_FRAME_TABLE_H
#define STAGE_TOOLS_FRAMES_FRAME_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/texture.h"
#include "tools/lib/out/frame_tga.h"
#include "tools/frames/picture.h"

struct FrameEntry {
    int slot;          // 1 to 27
    int set;           // the set digit, 1 to 3
    int number;        // the frame's number within its set, from 1
    std::string name;  // "hk01_05"
    std::string path;  // "Data/hk01_05.tga", relative to the run folder
};

// Every slot in order, slot 1 first.
const std::vector<FrameEntry>& FrameTable();
// The entry of slot 1 to 27, or null.
const FrameEntry* FrameBySlot(int slot);
// The entry whose name is name in any letter case ("hk01_05", "HK01_05"), or null.
const FrameEntry* FrameByName(const std::string& name);
// The animation each set plays, as editors name their tags: "idle", "walk", "turn".
std::string SetTag(int set);
// The set digit of a tag name in any letter case ("walk", "Walk"), 0 for none.
int TagSet(const std::string& tag);

// A 128 x 128 picture as the file the program reads (FrameTgaBytes).
std::vector<uint8_t> FrameTga(const Picture& frame);

// A decoded frame (rows in stored order, the first at the bottom) as the picture it shows: top row
// first, alpha 255 where the file has none.
Picture FrameAsShown(const TextureImage& img);

// The sheet stage-frames export writes: frames in this many columns, slot 1 at the top left.
const int kSheetColumns = 9;

#endif
