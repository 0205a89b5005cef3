// stage-frames import: pictures and sheets read whole first, placed into 128 x 128 frames, and
// only then written into DIR/Data as the program's TGA files.
#include <sys/stat.h>

#include <cstdio>

#include "tools/lib/check/check.h"
#include "tools/frames/commands.h"
#include "tools/frames/frame_table.h"
#include "tools/frames/like_set.h"
#include "tools/frames/output_files.h"
#include "tools/frames/sheet.h"

namespace {

// Strips the folder and the last extension: "pics/hk01_05.png" gives "hk01_05". A dot in first
// place is part of the name, so ".png" stays whole instead of becoming empty.
std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string s = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = s.rfind('.');
    return dot == std::string::npos || dot == 0 ? s : s.substr(0, dot);
}

}  // namespace

// Returns an empty string when dir is a folder. stat follows links, so a link to a folder passes
// too.
std::string FolderProblem(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return dir + ": no such folder";
    return S_ISDIR(st.st_mode) ? "" : dir + ": is not a folder";
}

void PrintProblems(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
}

// Works in stages: read all pictures, find slots claimed twice, place each picture in memory, then
// write. Each stage adds to one list of problems, and files are written only if that list is still
// empty after the placing.
int Import(const ImportCall& call) {
    std::vector<Piece> pieces;
    std::vector<std::string> problems;
    const std::string folder = FolderProblem(call.into);
    // Recorded rather than returned at once, so that faults in the pictures are reported in the
    // same run.
    if (!folder.empty()) problems.push_back(folder);
    const std::string names = FrameTable().front().name + " to " + FrameTable().back().name;
    for (const ImportFile& f : call.files) {
        // Slot 0 stands for no slot given, and then the file's name decides. Either lookup can
        // give null, which is dealt with after the read so that an unreadable file is reported as
        // such.
        const FrameEntry* entry = f.slot != 0 ? FrameBySlot(f.slot) : FrameByName(BaseName(f.path));
        Picture pic;
        std::string why;
        if (!ReadPicture(f.path, pic, why)) {
            problems.push_back(f.path + ": " + why);
        } else if (entry == nullptr) {
            problems.push_back(f.path + ": its name is not a frame's name (" + names +
                               "); give its slot: --slot N " + f.path);
        } else {
            pieces.push_back({f.path, entry->slot, std::move(pic)});
        }
    }
    if (!call.sheet.empty()) {
        Picture sheet;
        std::string why;
        if (!ReadPicture(call.sheet, sheet, why)) {
            problems.push_back(call.sheet + ": " + why);
        } else if (!call.json.empty()) {
            std::vector<uint8_t> text;
            if (ReadWholeFile(call.json, text, why)) {
                CutJson(sheet, call.sheet, call.json, std::string(text.begin(), text.end()), pieces, problems);
            } else {
                problems.push_back(call.json + ": " + why);
            }
        } else {
            CutGrid(sheet, call.sheet, call.gridWidth, call.gridHeight, pieces, problems);
        }
    }
    // Two pictures for one slot: the call does not say which one is meant.
    std::vector<const Piece*> bySlot(FrameTable().size() + 1, nullptr);
    bool anyFull = false;
    for (const Piece& p : pieces) {
        // Slots start at 1, which is why the vector has one element more than the table. The
        // pointers into pieces hold because nothing is added to it from here on.
        if (bySlot[p.slot] != nullptr)
            problems.push_back(p.from + ": goes to slot " + std::to_string(p.slot) + " (" +
                               FrameBySlot(p.slot)->name + "), as " + bySlot[p.slot]->from + " does");
        bySlot[p.slot] = &p;
        // Needs a pass over all pieces before the first is placed, because PlaceInFrame gets the
        // answer for the whole call, not for its own picture.
        anyFull = anyFull || (p.picture.width == kFrameSide && p.picture.height == kFrameSide);
    }
    // --like-set: each set's place from its frames in the folder that this call does not replace.
    std::vector<bool> replaced(FrameTable().size() + 1, false);
    // An old frame about to be overwritten must not help decide where its replacement stands.
    for (const Piece& p : pieces) replaced[static_cast<size_t>(p.slot)] = true;
    std::vector<FrameOutput> outputs;
    for (const Piece& p : pieces) {
        const int set = FrameBySlot(p.slot)->set;
        const Placement how = call.placement.ForSet(set);
        SetPlace place;
        if (how.likeSet && folder.empty()) place = SetPlaceIn(call.into, set, replaced);
        Picture picture = p.picture;
        // Done before placing, because the fill starts from the picture's own edges. The work is
        // on a copy, as the pieces are const here.
        if (place.known && NoClearPixel(picture)) ClearBackground(picture);
        Picture frame;
        std::string why;
        // The move runs only on a frame that was placed, and only if the set's place is known.
        // Whichever step fails has set why.
        if (!PlaceInFrame(picture, how, anyFull, frame, why) || (place.known && !MoveOntoPlace(frame, place, why))) {
            problems.push_back(p.from + ": " + why);
            continue;
        }
        outputs.push_back({call.into + "/" + FrameBySlot(p.slot)->path, FrameTga(frame)});
    }
    if (!problems.empty()) {
        PrintProblems(problems);
        std::fprintf(stderr, "stage-frames: nothing written\n");
        return kRefused;
    }
    std::string why;
    bool refused = false;
    if (!WriteOutputs(outputs, why, refused)) {
        PrintProblems({why, "stage-frames: nothing written"});
        return refused ? kBadUsage : kRefused;
    }
    std::printf("stage-frames: %zu frame%s written into %s/Data\n", outputs.size(), outputs.size() == 1 ? "" : "s",
                call.into.c_str());
    // A file that says it is stored one way round and is the other (ImageMagick 6's TGAs) reads
    // as it says: the frames just written are held to the others as stage-check holds them.
    for (const Finding& f : CheckFolder(call.into).findings) {
        if (f.code != FindingCode::FrameLooksFlipped && f.code != FindingCode::FrameLooksMirrored) continue;
        // The check covers the whole folder, so its findings are matched by path to the files of
        // this call. They are warnings only: the frames are already written and the exit status
        // stays kDone.
        for (const FrameOutput& o : outputs)
            if (o.path == call.into + "/" + f.file)
                std::fprintf(stderr, "%s: warning: %s\n", o.path.c_str(), f.message.c_str());
    }
    return kDone;
}
