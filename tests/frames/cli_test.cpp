// stage-frames on the command line: sheets round trip to the same bytes, placement of smaller and
// larger pictures, bad inputs refused with a message and nothing written, bad usage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gfx/frames.h"
#include "gfx/tga_decode.h"
#include "run_tool.h"
#include "support/support.h"

namespace {

// The shipped frames, by their paths relative to a run folder.
std::vector<std::string> FramePaths() {
    std::vector<std::string> paths;
    for (const FrameName& f : FrameFiles()) paths.push_back(f.path);
    return paths;
}

void ExpectSameFrames(const std::string& dir, const std::string& what) {
    for (const std::string& p : FramePaths())
        EXPECT_EQ(ReadFile(dir + "/" + p), ReadFile(SourcePath("assets/" + p))) << what << ": " << p;
}

// The JSON of a sheet with frames in one row-major grid of 128 x 128 cells (9 a row), slot order:
// in the array form with the given names, and the tags given.
std::string ArrayJson(const std::vector<std::string>& names, const std::string& tags, int shiftX = 0) {
    std::string s = "{\"frames\": [";
    for (size_t i = 0; i < names.size(); ++i) {
        s += std::string(i ? ",\n" : "\n") + "{\"filename\": \"" + names[i] + "\", \"frame\": {\"x\": " +
             std::to_string((i % 9) * 128 + shiftX) + ", \"y\": " + std::to_string((i / 9) * 128) +
             ", \"w\": 128, \"h\": 128}, \"rotated\": false, \"trimmed\": false}";
    }
    return s + "],\n\"meta\": {\"frameTags\": [" + tags + "]}}\n";
}

const std::string kAllTags = "{\"name\": \"idle\", \"from\": 0, \"to\": 12}, {\"name\": \"walk\", \"from\": 13, "
                             "\"to\": 23}, {\"name\": \"turn\", \"from\": 24, \"to\": 26}";

class Sheets : public ::testing::Test {
  protected:
    void SetUp() override {
        const ToolRun r = RunTool("stage-frames", {"export", "--from", SourcePath("assets"), "--sheet",
                                                   dir_ / "sheet.png", "--json", dir_ / "sheet.json"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    TempDir dir_;
};

TEST_F(Sheets, ExportThenImportGivesTheSameFiles) {
    struct Form {
        const char* what;
        std::vector<std::string> args;
    };
    std::vector<std::string> generic, named;
    for (int i = 0; i < 27; ++i) generic.push_back("sheet " + std::to_string(i) + ".aseprite");
    for (const FrameName& f : FrameFiles()) named.push_back("anim/" + f.path.substr(5, 7) + ".png");
    WriteFile(dir_ / "generic.json", ArrayJson(generic, kAllTags));
    WriteFile(dir_ / "named.json", ArrayJson(named, ""));
    // Editors keep the author's letter case: tags "Idle", "Walk", "Turn", files "HK01_05.PNG".
    std::string capitalTags = kAllTags, capitalNames;
    for (const char* tag : {"idle", "walk", "turn"}) {
        const size_t at = capitalTags.find(tag);
        capitalTags[at] = static_cast<char>(std::toupper(capitalTags[at]));
    }
    std::vector<std::string> capitals = named;
    for (std::string& n : capitals)
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    WriteFile(dir_ / "capital_tags.json", ArrayJson(generic, capitalTags));
    WriteFile(dir_ / "capital_names.json", ArrayJson(capitals, ""));
    const std::vector<Form> forms = {
        {"hash form JSON, by name", {"--json", dir_ / "sheet.json"}},
        {"array form JSON, by file name", {"--json", dir_ / "named.json"}},
        {"array form JSON, by tag", {"--json", dir_ / "generic.json"}},
        {"array form JSON, by tag in capitals", {"--json", dir_ / "capital_tags.json"}},
        {"array form JSON, by file name in capitals", {"--json", dir_ / "capital_names.json"}},
        {"grid of 128 x 128 cells", {"--grid", "128x128"}},
    };
    for (const Form& f : forms) {
        TempRunDir into;
        std::vector<std::string> args = {"import", "--into", into.path(), "--sheet", dir_ / "sheet.png"};
        args.insert(args.end(), f.args.begin(), f.args.end());
        const ToolRun r = RunTool("stage-frames", args);
        EXPECT_EQ(r.status, 0) << f.what << ": " << r.err;
        ExpectSameFrames(into.path(), f.what);
    }
}

// Each bad input: exit 1, one line naming the file and what is wrong, the folder unchanged.
TEST_F(Sheets, BadInputsAreRefusedAndNothingIsWritten) {
    const std::string png = ReadFile(dir_ / "sheet.png");
    WriteFile(dir_ / "hk01_02.png", std::string("this is a text file\n"));
    WriteFile(dir_ / "hk01_03.png", png.substr(0, png.size() / 2));
    ASSERT_EQ(RunCommand("convert -size 4096x4096 xc:red " + Quoted(dir_ / "hk01_04.png")), 0);
    // PIL's run-length encoded TGA without its last 40 bytes (its footer and some pixels), and
    // ImageMagick's JPEG without its end: stb_image alone would read both as if zeros followed.
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                         "Image.open(sys.argv[1]).save(sys.argv[2], compression='tga_rle')\" " +
                         Quoted(SourcePath("assets/Data/hk01_05.tga")) + " " + Quoted(dir_ / "rle.tga")),
              0);
    const std::string rle = ReadFile(dir_ / "rle.tga");
    WriteFile(dir_ / "hk01_05.tga", rle.substr(0, rle.size() - 40));
    ASSERT_EQ(RunCommand("convert " + Quoted(dir_ / "sheet.png") + " " + Quoted(dir_ / "sheet.jpg")), 0);
    const std::string jpeg = ReadFile(dir_ / "sheet.jpg");
    WriteFile(dir_ / "hk01_06.jpg", jpeg.substr(0, jpeg.size() - 100));
    std::vector<std::string> two(27, "x");
    for (int i = 0; i < 27; ++i) two[i] = "f" + std::to_string(i);
    WriteFile(dir_ / "outside.json", ArrayJson(two, kAllTags, 64));
    WriteFile(dir_ / "untagged.json",
              ArrayJson(two, "{\"name\": \"idle\", \"from\": 0, \"to\": 12}, {\"name\": \"walk\", \"from\": 13, "
                             "\"to\": 23}"));
    // Numbers at int64_t's limits, where a sum of place and size would wrap: a frame's place, the
    // place of a trimmed frame on its canvas, a place past int64_t.
    const std::string sheetJson = ReadFile(dir_ / "sheet.json");
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string s = sheetJson;
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    WriteFile(dir_ / "far.json", edited("\"x\": 0,", "\"x\": 9223372036854775807,"));
    WriteFile(dir_ / "past.json", edited("\"x\": 0,", "\"x\": 18446744073709551615,"));
    WriteFile(dir_ / "far_trim.json",
              edited("\"trimmed\": false,\n\t\t\t\"spriteSourceSize\": {\n\t\t\t\t\"x\": 0,",
                     "\"trimmed\": true,\n\t\t\t\"spriteSourceSize\": {\n\t\t\t\t\"x\": 9223372036854775800,"));
    std::filesystem::create_directory(dir_ / "hk01_07.png");
    ASSERT_EQ(mkfifo((dir_ / "hk01_08.png").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
        // Something made in the run folder before the call (given the folder): a place taken.
        std::function<void(const std::string&)> setup = nullptr;
        int status = 1;   // 2: refused by the tools' output rule
    };
    const std::vector<Case> cases = {
        {"text file named .png", {dir_ / "hk01_02.png"}, dir_ / "hk01_02.png: is not a picture"},
        {"cut PNG", {dir_ / "hk01_03.png"}, dir_ / "hk01_03.png: is cut short"},
        {"cut run-length encoded TGA", {dir_ / "hk01_05.tga"}, dir_ / "hk01_05.tga: is cut short"},
        {"cut JPEG", {"--fit", dir_ / "hk01_06.jpg"}, dir_ / "hk01_06.jpg: is cut short"},
        {"4096 x 4096 PNG", {dir_ / "hk01_04.png"}, dir_ / "hk01_04.png: is 4096 × 4096 pixels, larger than"},
        {"rectangle outside the sheet",
         {"--sheet", dir_ / "sheet.png", "--json", dir_ / "outside.json"},
         dir_ / "outside.json, frame 8 \"f8\": its rectangle 1088,0 128 × 128 reaches outside the 1152 × 384"},
        {"frames in no tag",
         {"--sheet", dir_ / "sheet.png", "--json", dir_ / "untagged.json"},
         dir_ / "untagged.json, frame 24 \"f24\": is neither named after a frame"},
        {"one good picture and one bad", {SourcePath("assets/PNG9/hk01_01.png"), dir_ / "hk01_02.png"},
         dir_ / "hk01_02.png: is not a picture"},
        {"name that is no frame's", {dir_ / "sheet.png"}, dir_ / "sheet.png: its name is not a frame's name"},
        {"a grid that does not divide the sheet", {"--sheet", dir_ / "sheet.png", "--grid", "100x100"},
         "not a whole number of 100 × 100 cells"},
        // A wrong cell size: one line for the sheet, not one for each of its thousands of cells.
        {"a grid of 1 x 1 cells", {"--sheet", dir_ / "sheet.png", "--grid", "1x1"},
         dir_ / "sheet.png: 47351 cells past the 27th hold a picture (the first: cell 44468)"},
        {"frame at x 2^63 - 1", {"--sheet", dir_ / "sheet.png", "--json", dir_ / "far.json"},
         dir_ / "far.json, frame 0 \"hk01_01\": its rectangle 9223372036854775807,0 128 × 128 reaches outside"},
        {"frame at x 2^64 - 1", {"--sheet", dir_ / "sheet.png", "--json", dir_ / "past.json"},
         dir_ / "past.json, frame 0 \"hk01_01\": its rectangle 9223372036854775807,0 128 × 128 reaches outside"},
        {"trimmed frame far off its canvas", {"--sheet", dir_ / "sheet.png", "--json", dir_ / "far_trim.json"},
         dir_ / "far_trim.json, frame 0 \"hk01_01\": its trimmed rectangle at 9223372036854775800,0 does not fit"},
        {"a folder given as a picture", {dir_ / "hk01_07.png"}, dir_ / "hk01_07.png: is a folder, not a file"},
        // Neither blocks: a pipe no one writes to, a device without end.
        {"a pipe given as a picture", {dir_ / "hk01_08.png"}, dir_ / "hk01_08.png: is not a regular file"},
        {"a device given as a picture", {"--slot", "8", "/dev/zero"}, "/dev/zero: is not a regular file"},
        {"a device given as the JSON", {"--sheet", dir_ / "sheet.png", "--json", "/dev/zero"},
         "/dev/zero: is not a regular file"},
        // Checked before any file is renamed in: the good picture before it is not written either.
        {"a folder where a frame file goes",
         {SourcePath("assets/PNG9/hk01_01.png"), "--slot", "2", SourcePath("assets/PNG9/hk01_01.png")},
         "Data/hk01_02.tga: cannot be written (it is a folder)",
         [](const std::string& into) {
             std::filesystem::remove(into + "/Data/hk01_02.tga");
             std::filesystem::create_directory(into + "/Data/hk01_02.tga");
         },
         2},
        {"a read-only frame file", {SourcePath("assets/PNG9/hk01_01.png"), "--slot", "2", SourcePath("assets/PNG9/hk01_01.png")},
         "Data/hk01_02.tga: is read-only",
         [](const std::string& into) {
             std::filesystem::permissions(into + "/Data/hk01_02.tga", std::filesystem::perms::owner_read |
                                                                          std::filesystem::perms::group_read |
                                                                          std::filesystem::perms::others_read);
         }},
    };
    for (const Case& c : cases) {
        TempDir into;
        CopyAssets(into.path());
        if (c.setup) c.setup(into.path());
        const auto before = FolderState(into.path());
        std::vector<std::string> args = {"import", "--into", into.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun r = RunTool("stage-frames", args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        // At most a line for each of the 27 frames and the last line.
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 28) << c.what << ": " << r.err.substr(0, 2000);
        EXPECT_TRUE(FolderState(into.path()) == before) << c.what << ": the folder changed";
    }
}

// A mistyped --into or --from is refused, not made or read as an empty set: one line, bad usage.
TEST(Usage, AMissingFolderIsRefused) {
    TempDir dir;
    const std::string missing = dir / "mydata";
    const std::vector<std::vector<std::string>> calls = {
        {"import", "--into", missing, SourcePath("assets/PNG9/hk01_01.png")},
        {"export", "--from", missing, "--sheet", dir / "sheet.png"},
        {"contact", "--from", missing, dir / "contact.png"},
    };
    for (const auto& args : calls) {
        const ToolRun r = RunTool("stage-frames", args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find(missing + ": no such folder"), std::string::npos) << args[0] << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args[0] << ": " << r.err;
        EXPECT_TRUE(FolderState(dir.path()).empty()) << args[0] << ": something was written";
    }
}

// import makes Data/ only in a run folder: into a folder holding none of Scripts/, Data/ and PNG9/
// (a mistyped one, with other files in it) it is refused and nothing is written; into one
// holding PNG9/ alone, Data/ is made.
TEST(Usage, ImportIntoAFolderHoldingNoneOfTheProgramsFoldersIsRefused) {
    TempDir dir;
    dir.Write("notes.txt", {'x', '\n'});
    const auto before = FolderState(dir.path());
    const ToolRun r = RunTool("stage-frames", {"import", "--into", dir.path(), SourcePath("assets/PNG9/hk01_01.png")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir.path() + " holds none of Scripts/, Data/ and PNG9/"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(FolderState(dir.path()) == before) << "something was written";

    std::filesystem::create_directory(dir / "PNG9");
    const ToolRun made = RunTool("stage-frames", {"import", "--into", dir.path(), SourcePath("assets/PNG9/hk01_01.png")});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Data/hk01_01.tga"));
}

// An output that would replace the other output or a file of the folder is bad usage: nothing is
// written and the files stay as they were.
TEST(Usage, OutputsThatOverwriteEachOtherOrTheFolderAreRefused) {
    TempDir dir;
    CopyAssets(dir.path());
    const auto before = FolderState(dir.path());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"export", "--from", dir.path(), "--sheet", dir / "x.png", "--json", dir / "./x.png"}, "name the same file"},
        {{"export", "--from", dir.path(), "--sheet", dir / "Scripts/scr_idle.txt"}, "names the script Scripts/scr_idle.txt"},
        {{"contact", "--from", dir.path(), dir / "Data/hk01_01.tga"}, "names the frame Data/hk01_01.tga"},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool("stage-frames", c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(FolderState(dir.path()) == before) << "a file was written";
}

TEST(Usage, BadUsageExitsTwo) {
    const std::vector<std::vector<std::string>> calls = {
        {}, {"frobnicate"}, {"import", "x.png"}, {"import", "--into", "d"}, {"import", "--into", "d", "--grid", "9"},
        {"import", "--into", "d", "--sheet", "s.png"}, {"import", "--into", "d", "--slot", "28", "x.png"},
        {"import", "--into", "d", "--anchor", "1", "x.png"}, {"export", "--from", "d"}, {"contact", "--from", "d"},
        {"import", "--into", "d", "--bogus", "x.png"},
    };
    for (const auto& args : calls) {
        const ToolRun r = RunTool("stage-frames", args);
        std::string words;
        for (const std::string& a : args) words += a + " ";
        EXPECT_EQ(r.status, 2) << words;
        EXPECT_NE(r.err.find("stage-frames: "), std::string::npos) << words;
    }
    const ToolRun help = RunTool("stage-frames", {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* form : {"import --into DIR", "--sheet SHEET.png", "export --from DIR", "contact --from DIR"})
        EXPECT_NE(help.out.find(form), std::string::npos) << form;
}

// A picture written as width x height RGBA bytes through ImageMagick's convert (as PNG).
std::string Picture(const TempDir& dir, const std::string& name, int width, int height,
                    const std::string& draw) {
    const std::string path = dir / name;
    EXPECT_EQ(RunCommand("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                         " xc:none " + draw + " PNG32:" + Quoted(path)),
              0);
    return path;
}

// The alpha of pixel (x, y), counted from the frame's top left, in a frame file.
int AlphaAt(const std::string& file, int x, int y) {
    TextureImage img = {};
    if (!DecodeTGAFile(&img, file.c_str())) return -1;
    const int a = img.bpp == 32 && img.width == 128 && img.height == 128
                      ? img.pixels[((127 - y) * 128 + x) * 4 + 3]
                      : -2;
    std::free(img.pixels);
    return a;
}

TEST(Placement, SmallerPicturesAnchoredLargerOnesFittedOrRefused) {
    TempDir dir;
    // 20 x 30, opaque: by default its bottom centre lands on the frame's (64, 128).
    const std::string small = Picture(dir, "small.png", 20, 30, "-fill red -draw 'rectangle 0,0 19,29'");
    {
        TempRunDir into;
        ASSERT_EQ(RunTool("stage-frames", {"import", "--into", into.path(), "--slot", "3", small}).status, 0);
        const std::string f = into / "Data/hk01_03.tga";
        EXPECT_EQ(AlphaAt(f, 54, 98), 255);
        EXPECT_EQ(AlphaAt(f, 73, 127), 255);
        EXPECT_EQ(AlphaAt(f, 53, 127), 0);
        EXPECT_EQ(AlphaAt(f, 74, 127), 0);
        EXPECT_EQ(AlphaAt(f, 60, 97), 0);
    }
    {   // --anchor 0,0: the picture's top-left pixel on the bottom centre; it reaches outside.
        TempRunDir into;
        const ToolRun r = RunTool("stage-frames", {"import", "--into", into.path(), "--anchor", "0,0", "--slot", "3", small});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("reach outside"), std::string::npos) << r.err;
        // --anchor 10,35: a pivot 6 pixels below the picture's bottom row 29; pixel 35 goes on
        // the bottom row 127, so the picture ends 6 rows higher, at 121.
        ASSERT_EQ(RunTool("stage-frames", {"import", "--into", into.path(), "--anchor", "10,35", "--slot", "3", small})
                      .status,
                  0);
        const std::string f = into / "Data/hk01_03.tga";
        EXPECT_EQ(AlphaAt(f, 54, 92), 255);
        EXPECT_EQ(AlphaAt(f, 54, 91), 0);
        EXPECT_EQ(AlphaAt(f, 54, 121), 255);
        EXPECT_EQ(AlphaAt(f, 54, 122), 0);
    }
    {   // The picture's bottom centre pixel as its pivot places it as the default does, in X and
        // Y; per set, --anchor SET:X,Y wins over the --anchor for all (slot 3 is idle's, 14 walk's).
        TempRunDir into;
        ASSERT_EQ(RunTool("stage-frames", {"import", "--into", into.path(), "--anchor", "10,35", "--anchor", "idle:10,29",
                                           "--slot", "3", small, "--slot", "14", small})
                      .status,
                  0);
        for (const char* file : {"Data/hk01_03.tga", "Data/hk02_01.tga"}) {
            SCOPED_TRACE(file);
            const bool idle = std::string(file) == "Data/hk01_03.tga";
            const std::string f = into / file;
            const int bottom = idle ? 127 : 121;
            EXPECT_EQ(AlphaAt(f, 54, bottom), 255);
            EXPECT_EQ(AlphaAt(f, 73, bottom), 255);
            EXPECT_EQ(AlphaAt(f, 53, bottom), 0);
            EXPECT_EQ(AlphaAt(f, 74, bottom), 0);
            EXPECT_EQ(AlphaAt(f, 54, bottom - 29), 255);
            EXPECT_EQ(AlphaAt(f, 54, bottom - 30), 0);
            if (!idle) {
                EXPECT_EQ(AlphaAt(f, 54, 122), 0);
            }
        }
        const ToolRun bad = RunTool("stage-frames", {"import", "--into", into.path(), "--anchor", "jump:1,2", small});
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find("SET:X,Y"), std::string::npos) << bad.err;
    }
    // 256 x 128 with the left half opaque: refused, or with --fit scaled to 128 x 64 at the bottom.
    const std::string wide = Picture(dir, "wide.png", 256, 128, "-fill blue -draw 'rectangle 0,0 127,127'");
    {
        TempRunDir into;
        const auto before = FolderState(into.path());
        const ToolRun refused = RunTool("stage-frames", {"import", "--into", into.path(), "--slot", "2", wide});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("is 256 × 128 pixels, larger than the 128 × 128 frame"), std::string::npos)
            << refused.err;
        EXPECT_TRUE(FolderState(into.path()) == before) << "something was written";
        ASSERT_EQ(RunTool("stage-frames", {"import", "--into", into.path(), "--fit", "--slot", "2", wide}).status, 0);
        const std::string f = into / "Data/hk01_02.tga";
        EXPECT_EQ(AlphaAt(f, 10, 63), 0);
        EXPECT_EQ(AlphaAt(f, 10, 64), 255);
        EXPECT_EQ(AlphaAt(f, 63, 127), 255);
        EXPECT_EQ(AlphaAt(f, 64, 127), 0);
    }
    {   // Among 128 x 128 pictures, a smaller one is taken for a mistake.
        TempRunDir into;
        const auto before = FolderState(into.path());
        const ToolRun r = RunTool("stage-frames", {"import", "--into", into.path(), "--slot", "1",
                                                   SourcePath("assets/PNG9/hk01_01.png"), "--slot", "2", small});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("is 20 × 30 pixels while the other pictures are 128 × 128"), std::string::npos) << r.err;
        EXPECT_TRUE(FolderState(into.path()) == before) << "something was written";
    }
}

// The alpha and colour of pixel (x, y), counted from the frame's top left, in a frame file.
std::vector<int> PixelAt(const std::string& file, int x, int y) {
    TextureImage img = {};
    if (!DecodeTGAFile(&img, file.c_str())) return {};
    const unsigned char* p = img.pixels + ((127 - y) * 128 + x) * 4;
    std::vector<int> v = {p[0], p[1], p[2], p[3]};
    std::free(img.pixels);
    return v;
}

// The TGA kinds none of the writers above makes, in bytes of our own: 16 and 15 bits (5 bits a
// channel, blue lowest), stored top row first, run-length encoded; each 2 x 2 picture, red over
// green, lands as the bottom-centre 2 x 2 of the frame.
TEST(TgaKinds, SixteenAndFifteenBitTopLeftAndRunLengthEncoded) {
    const std::vector<uint8_t> red = {0x00, 0x7c}, green = {0xe0, 0x03};
    struct Kind {
        const char* what;
        uint8_t type, depth, descriptor;
        std::vector<uint8_t> pixels;   // in stored order
    };
    auto rows = [](const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
        std::vector<uint8_t> v;
        for (const auto* row : {&first, &second})
            for (int n = 0; n < 2; ++n) v.insert(v.end(), row->begin(), row->end());
        return v;
    };
    std::vector<uint8_t> rle = {0x81};   // a run of 2 green (the bottom row), then 2 raw red
    rle.insert(rle.end(), green.begin(), green.end());
    rle.push_back(0x01);
    for (int n = 0; n < 2; ++n) rle.insert(rle.end(), red.begin(), red.end());
    const std::vector<Kind> kinds = {
        {"16-bit, bottom row first", 2, 16, 0x00, rows(green, red)},
        {"15-bit, top row first", 2, 15, 0x20, rows(red, green)},
        {"16-bit, run-length encoded", 10, 16, 0x00, rle},
    };
    for (const Kind& k : kinds) {
        TempRunDir dir;
        std::vector<uint8_t> file = {0, 0, k.type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, k.depth, k.descriptor};
        file.insert(file.end(), k.pixels.begin(), k.pixels.end());
        const std::string path = dir.Write("hk01_07.tga", file);
        const ToolRun r = RunTool("stage-frames", {"import", "--into", dir.path(), path});
        ASSERT_EQ(r.status, 0) << k.what << ": " << r.err;
        const std::string frame = dir / "Data/hk01_07.tga";
        EXPECT_EQ(PixelAt(frame, 63, 126), (std::vector<int>{255, 0, 0, 255})) << k.what;
        EXPECT_EQ(PixelAt(frame, 64, 127), (std::vector<int>{0, 255, 0, 255})) << k.what;
        EXPECT_EQ(PixelAt(frame, 63, 125), (std::vector<int>{0, 0, 0, 0})) << k.what;
    }
}

// The contact sheet of a folder with a missing and a refused frame: every other slot shows its
// frame over black in its cell, those two are white with their reason written in them, and the
// shipped set's sheet is the picture in docs/.
TEST(Contact, EachSlotShowsItsFrameOrWhiteWithTheReason) {
    TempDir dir;
    CopyAssets(dir.path());
    std::remove((dir / "Data/hk02_04.tga").c_str());             // slot 17
    WriteFile(dir / "Data/hk03_02.tga", std::string("GIF89a"));  // slot 26
    const ToolRun r = RunTool("stage-frames", {"contact", "--from", dir.path(), dir / "contact.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(2 empty)"), std::string::npos) << r.out;
    PngImage sheet;
    ASSERT_TRUE(ReadPng(dir / "contact.png", sheet));
    // A row per set (13, 11, 3 frames), cells 128 pixels wide 10 apart, after a column of tags.
    const int pitchX = 138, pitchY = (sheet.height - 10) / 3;
    EXPECT_EQ(sheet.width, 10 + 44 + 13 * pitchX);
    int slot = 0;
    for (const FrameName& f : FrameFiles()) {
        ++slot;
        const int row = f.set - 1, left = 54 + (f.frame - 1) * pitchX, top = 10 + row * pitchY;
        TextureImage img = {};
        const bool loads = DecodeTGAFile(&img, (dir / f.path).c_str()) == 1;
        int differ = 0, white = 0, red = 0;
        std::set<int> guideRows, guideColumns;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint8_t* got = sheet.At(left + x, top + y);
                if (loads) {
                    const unsigned char* p = img.pixels + ((127 - y) * 128 + x) * 4;
                    // The set's guides, its feet line and middle column, only where the frame is clear.
                    if (p[3] < 128 && got[0] == 0 && got[1] == 150 && got[2] == 190) {
                        guideRows.insert(y);
                        guideColumns.insert(x);
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) differ += got[c] != (p[c] * p[3] + 127) / 255;
                } else {
                    white += got[0] == 255 && got[1] == 255 && got[2] == 255;
                    red += got[0] > got[1] + 60;
                }
            }
        }
        std::free(img.pixels);
        if (loads) {
            EXPECT_EQ(differ, 0) << "slot " << slot << " does not show " << f.path;
            // The feet line runs across the cell, the middle column up it, each hidden only where
            // the figure stands.
            EXPECT_GE(guideRows.size(), 40u) << "slot " << slot << ": no middle column";
            EXPECT_GE(guideColumns.size(), 100u) << "slot " << slot << ": no feet line";
        } else {
            EXPECT_GT(white, 128 * 128 * 3 / 4) << "slot " << slot;
            EXPECT_GT(red, 20) << "slot " << slot << ": no reason written";
        }
        // Its label (slot number and file name) stands in the strip under the cell.
        int text = 0;
        for (int y = top + 129; y < top + pitchY - 10; ++y)
            for (int x = left; x < left + 128; ++x) text += sheet.At(x, y)[0] > 128;
        EXPECT_GT(text, 40) << "slot " << slot << " has no label";
    }
    const ToolRun shipped = RunTool("stage-frames", {"contact", "--from", SourcePath("assets"), dir / "shipped.png"});
    ASSERT_EQ(shipped.status, 0);
    EXPECT_EQ(ReadFile(dir / "shipped.png"), ReadFile(SourcePath("docs/contact-sheet.png")))
        << "docs/contact-sheet.png is not what stage-frames contact makes of assets/: "
           "build/stage-frames contact --from assets docs/contact-sheet.png";
}

}  // namespace

// A frame file there only in other letter case (as saved on Windows) is missing on Linux, and its
// white cell says what was found: more text than a plain "no such file".
TEST(Contact, AFileInOtherLetterCaseIsNamedInItsCell) {
    TempDir dir;
    CopyAssets(dir.path());
    std::remove((dir / "Data/hk01_03.tga").c_str());  // slot 3: no such file
    std::rename((dir / "Data/hk01_04.tga").c_str(), (dir / "Data/HK01_04.TGA").c_str());  // slot 4
    const ToolRun r = RunTool("stage-frames", {"contact", "--from", dir.path(), dir / "contact.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(2 empty)"), std::string::npos) << r.out;
    PngImage sheet;
    ASSERT_TRUE(ReadPng(dir / "contact.png", sheet));
    auto redIn = [&](int slot) {
        const int left = 54 + (slot - 1) * 138, top = 10;
        int red = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) red += sheet.At(left + x, top + y)[0] > sheet.At(left + x, top + y)[1] + 60;
        return red;
    };
    EXPECT_GT(redIn(3), 20);
    EXPECT_GT(redIn(4), redIn(3) * 2) << "the cell of HK01_04.TGA does not say what was found";
}
