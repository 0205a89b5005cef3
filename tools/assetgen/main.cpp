// stage-assetgen: draws the program's data (27 frames, the test image) and writes its scripts.
// Usage: stage-assetgen OUTDIR  ->  OUTDIR/Scripts, OUTDIR/Data, OUTDIR/PNG9
//        stage-assetgen --icon FILE  ->  the Windows build's icon (windows/stage.ico)
//        stage-assetgen --icon-png SIZE FILE  ->  the icon at one size, for the desktop's icon theme
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/script.h"
#include "app/startup_image.h"
#include "files/run_folders.h"
#include "gfx/frames.h"
#include "tools/assetgen/icon.h"
#include "tools/assetgen/motion.h"
#include "tools/assetgen/poses.h"
#include "tools/assetgen/scripts.h"
#include "tools/assetgen/writers.h"
#include "tools/lib/cli/command_line.h"
#include "tools/version.h"

namespace {

// A set's frames, pose 0 on, into the files of the slots the program loads them into, from
// firstSlot on (the program's own table of frame files names them).
bool WriteSet(const std::string& dir, int firstSlot, int count, Pose (*pose)(int)) {
    bool ok = true;
    for (int n = 0; n < count; ++n) ok = WriteTga(dir + "/" + FramePath(firstSlot + n), DrawFigure(pose(n))) && ok;
    return ok;
}

bool WriteAll(const std::string& dir) {
    std::error_code ec;
    for (const char* sub : {STAGE_SCRIPTS_FOLDER, STAGE_FRAMES_FOLDER, STAGE_TEST_IMAGE_FOLDER}) std::filesystem::create_directories(dir + "/" + sub, ec);
    // The scripts by the slots the program loads their files into, the frames by set.
    bool ok = true;
    for (const ScriptFile& f : SCRIPT_FILES) {
        const std::string text = f.slot == 0 ? IdleScript() : f.slot == 2 ? WalkScript() : TurnScript();
        ok = WriteText(dir + "/" + f.path, text) && ok;
    }
    Pose (*const poses[FRAME_SET_COUNT])(int) = {IdlePose, WalkPose, TurnPose};
    int slot = 1;
    for (int i = 0; i < FRAME_SET_COUNT; ++i) {
        ok = WriteSet(dir, slot, FRAME_SETS[i].count, poses[i]) && ok;
        slot += FRAME_SETS[i].count;
    }
    ok = WriteRgbaPng(dir + "/" + kTestImagePath, DrawFigure(IdlePose(0))) && ok;
    return ok;
}

}  // namespace

// The options, as --help lists them (and the man page and the bash completion made from it).
const std::vector<OptionRow> kOptions = {
    {"--icon", "FILE", "the program's icon as a .ico file (16 to 256 px)"},
    {"--icon-png", "SIZE FILE", "the icon drawn at SIZE x SIZE pixels (16 to 256) as a PNG file"},
    {"--help", nullptr, "show this help (also -h)"},
    {"--version", nullptr, "show the version"},
};

int Help(FILE* out, int status) {
    std::fputs("Usage: stage-assetgen OUTDIR\n"
               "       stage-assetgen --icon FILE\n"
               "       stage-assetgen --icon-png SIZE FILE\n"
               "Writes OUTDIR/Scripts/scr_{idle,walk,turn}.txt, OUTDIR/Data/hk0S_NN.tga and OUTDIR/PNG9/hk01_01.png.\n\n",
               out);
    PrintOptionRows(out, kOptions, 20);
    return status;
}

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first == "--version") {
        std::printf("stage-assetgen %s\n", STAGE_VERSION);
        return 0;
    }
    if (argc == 2 && IsHelpOption(first)) return Help(stdout, 0);
    if (argc == 3 && first == "--icon") {
        if (WriteIco(argv[2], DrawIcon())) return 0;
        std::fprintf(stderr, "stage-assetgen: could not write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4 && first == "--icon-png") {
        char* end = nullptr;
        const long size = std::strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || size < 16 || size > 256) {
            std::fprintf(stderr, "stage-assetgen: --icon-png takes a size from 16 to 256, got \"%s\"\n", argv[2]);
            return 2;
        }
        const IconPicture pic = DrawIconAt(static_cast<int>(size));
        if (WriteBytes(argv[3], EncodePng(pic.size, pic.size, pic.rgba.data()))) return 0;
        std::fprintf(stderr, "stage-assetgen: could not write %s\n", argv[3]);
        return 1;
    }
    if (first.size() > 1 && first[0] == '-') {
        bool known = false;
        for (const OptionRow& o : kOptions) known = known || first == o.name;
        std::fprintf(stderr, "stage-assetgen: %s\n",
                     known ? (first + ": wrong number of arguments (see --help)").c_str() : UnknownOption(first, kOptions).c_str());
        return 2;
    }
    if (argc != 2) return Help(stderr, 2);
    if (!WriteAll(argv[1])) {
        std::fprintf(stderr, "stage-assetgen: could not write every file under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
