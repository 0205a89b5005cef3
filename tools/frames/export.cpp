// stage-frames export: the 27 frames, read as the program reads them, as one PNG sheet (slot 1 at
// the top left, kSheetColumns a row) and, if asked, its JSON in the hash form editors read.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/lib/check/frame_file.h"
#include "tools/frames/commands.h"
#include "tools/frames/frame_table.h"
#include "tools/frames/output_files.h"

namespace {

using Json = nlohmann::ordered_json;

// Gives what follows the last slash, so "out/sheet.png" becomes "sheet.png". The JSON's image
// entry then does not depend on the folder the call was run from.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cell positions come from the same slot arithmetic that Export uses to copy the pixels, so
// the two must change together. The ordered JSON type keeps the frames in slot order, which the
// tags rely on, since they refer to frames by index.
Json SheetJson(const std::string& sheetPath, int width, int height) {
    Json frames = Json::object();
    for (const FrameEntry& e : FrameTable()) {
        // Slot 12 has index 11: 11 % 9 = 2 and 11 / 9 = 1, so its cell starts at x 256, y 128.
        const int x = ((e.slot - 1) % kSheetColumns) * kFrameSide, y = ((e.slot - 1) / kSheetColumns) * kFrameSide;
        frames[e.name] = {{"frame", {{"x", x}, {"y", y}, {"w", kFrameSide}, {"h", kFrameSide}}},
                          {"rotated", false},
                          {"trimmed", false},
                          {"spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", kFrameSide}, {"h", kFrameSide}}},
                          {"sourceSize", {{"w", kFrameSide}, {"h", kFrameSide}}}};
    }
    Json tags = Json::array();
    for (int set = 1; !SetTag(set).empty(); ++set) {
        int first = -1, last = -1;
        for (const FrameEntry& e : FrameTable()) {
            if (e.set != set) continue;
            // Tags count frames from 0 while slots count from 1, so walk, slots 14 to 24, becomes
            // from 13 to 23. A range has only two ends, so the slots of a set must stand next to
            // each other in the table.
            if (first < 0) first = e.slot - 1;
            last = e.slot - 1;
        }
        if (first >= 0) tags.push_back({{"name", SetTag(set)}, {"from", first}, {"to", last}, {"direction", "forward"}});
    }
    return {{"frames", frames},
            {"meta",
             {{"app", "stage-frames"},
              {"image", FileName(sheetPath)},
              {"format", "RGBA8888"},
              {"size", {{"w", width}, {"h", height}}},
              {"scale", "1"},
              {"frameTags", tags}}}};
}

}  // namespace

int Export(const std::string& from, const std::string& sheetPath, const std::string& jsonPath) {
    const int count = static_cast<int>(FrameTable().size());
    // Rounded up so that a last row partly filled still gets its height: (27 + 8) / 9 = 3 rows.
    const int rows = (count + kSheetColumns - 1) / kSheetColumns;
    Picture sheet;
    sheet.width = kSheetColumns * kFrameSide;
    sheet.height = rows * kFrameSide;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    std::vector<std::string> problems;
    // A bad frame adds a line and the loop goes on, so one run reports all of them; the sheet is
    // written only when the list stays empty.
    for (const FrameEntry& e : FrameTable()) {
        const std::string full = from + "/" + e.path;
        TextureImage img = {};
        const FrameFileStatus st = ReadFrameFile(full, img);
        if (st.state != FrameFileState::Loads) {
            problems.push_back(full + ": " + st.reason + " (the program leaves slot " + std::to_string(e.slot) +
                               " empty)");
            continue;
        }
        // The copy below takes kFrameSide pixels from each of kFrameSide rows, so a frame of
        // another size must not reach it.
        if (img.width != kFrameSide || img.height != kFrameSide) {
            problems.push_back(full + ": is " + std::to_string(img.width) + " × " + std::to_string(img.height) +
                               " pixels, not " + std::to_string(kFrameSide) + " × " + std::to_string(kFrameSide));
        } else {
            const Picture pic = FrameAsShown(img);
            const int left = ((e.slot - 1) % kSheetColumns) * kFrameSide, top = ((e.slot - 1) / kSheetColumns) * kFrameSide;
            for (int y = 0; y < kFrameSide; ++y)
                std::copy(pic.At(0, y), pic.At(0, y) + kFrameSide * 4, sheet.At(left, top + y));
        }
        // Both the copied and the wrongly sized frame come through here, as each has loaded pixels
        // to release.
        std::free(img.pixels);
    }
    if (!problems.empty()) {
        PrintProblems(problems);
        std::fprintf(stderr, "stage-frames: nothing written (stage-frames import mends a frame from its picture)\n");
        return kRefused;
    }
    std::vector<FrameOutput> outputs = {{sheetPath, EncodePng(sheet)}};
    if (!jsonPath.empty()) {
        const std::string text = SheetJson(sheetPath, sheet.width, sheet.height).dump(1, '\t') + "\n";
        outputs.push_back({jsonPath, std::vector<uint8_t>(text.begin(), text.end())});
    }
    std::string why;
    bool refused = false;
    // Empty bytes mean the encoding failed, and this test comes first so that no empty file is
    // handed on for writing. In that case refused stays false and the exit status is kRefused.
    if (outputs[0].bytes.empty() || !WriteOutputs(outputs, why, refused)) {
        PrintProblems({outputs[0].bytes.empty() ? sheetPath + ": cannot be encoded" : why});
        return refused ? kBadUsage : kRefused;
    }
    std::printf("stage-frames: %d frames written to %s%s%s\n", count, sheetPath.c_str(),
                jsonPath.empty() ? "" : " and ", jsonPath.c_str());
    return kDone;
}
