// stage-check's frame-looks-flipped: it fires on the frame ImageMagick's convert writes (top row
// first, marked bottom-left) and on no other; the command it names mends the frame; format
// findings end with the stage-frames import that mends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"
#include "support/support.h"

namespace {

// The findings' lines of stage-check on dir that carry code (as "code" in the JSON output).
std::vector<std::string> FindingLines(const std::string& dir, const std::string& code) {
    const ToolRun r = RunTool("stage-check", {dir});
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < r.out.size()) {
        const size_t end = r.out.find('\n', at);
        const std::string line = r.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find(code) != std::string::npos) lines.push_back(line);
        at = end == std::string::npos ? r.out.size() : end + 1;
    }
    return lines;
}

// The stage-frames command at the end of a finding's line, as words.
std::vector<std::string> MendWords(const std::string& line) {
    const std::string lead = "mend it with: stage-frames ";
    const size_t at = line.find(lead);
    if (at == std::string::npos) return {};
    return SplitWords(line.substr(at + lead.size()));
}

class Flipped : public ::testing::Test {
  protected:
    void SetUp() override {
        CopyAssets(dir_.path());
        // The picture of frame 5 as PNG, written by PIL from the shipped file (PIL reads TGA
        // origins right; ImageMagick 6 reads this one upside down as well).
        ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                             "Image.open(sys.argv[1]).save(sys.argv[2])\" " +
                             Quoted(SourcePath("assets/Data/hk01_05.tga")) + " " + Quoted(work_ / "hk01_05.png")),
                  0);
    }
    TempDir dir_, work_;
};

TEST_F(Flipped, ShippedFramesAndPilsFileGiveNoWarning) {
    EXPECT_TRUE(FindingLines(SourcePath("assets"), "frame-looks-flipped").empty());
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                         "Image.open(sys.argv[1]).save(sys.argv[2])\" " +
                         Quoted(work_ / "hk01_05.png") + " " + Quoted(dir_ / "Data/hk01_05.tga")),
              0);
    EXPECT_TRUE(FindingLines(dir_.path(), "looks upside down").empty());
}

TEST_F(Flipped, ImageMagicksFileIsFlaggedAndTheNamedCommandMendsIt) {
    ASSERT_EQ(RunCommand("convert " + Quoted(work_ / "hk01_05.png") + " " + Quoted(dir_ / "Data/hk01_05.tga")), 0);
    const std::vector<std::string> lines = FindingLines(dir_.path(), "looks upside down");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(dir_ / "Data/hk01_05.tga: warning: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("ImageMagick"), std::string::npos) << lines[0];
    const std::vector<std::string> mend = MendWords(lines[0]);
    ASSERT_FALSE(mend.empty()) << lines[0];
    EXPECT_EQ(RunTool("stage-frames", mend).status, 0);
    EXPECT_EQ(ReadFile(dir_ / "Data/hk01_05.tga"), ReadFile(SourcePath("assets/Data/hk01_05.tga")));
    EXPECT_TRUE(FindingLines(dir_.path(), "warning:").empty());
}

// Importing ImageMagick's TGA into the set writes it as its file says, and warns with the
// command that mends it; importing PIL's gives no warning.
TEST_F(Flipped, ImportWarnsOfAFrameThatLooksUpsideDownNextToTheOthers) {
    ASSERT_EQ(RunCommand("convert " + Quoted(work_ / "hk01_05.png") + " " + Quoted(work_ / "hk01_05.tga")), 0);
    const ToolRun flipped = RunTool("stage-frames", {"import", "--into", dir_.path(), work_ / "hk01_05.tga"});
    EXPECT_EQ(flipped.status, 0);
    EXPECT_NE(flipped.err.find(dir_ / "Data/hk01_05.tga: warning: looks upside down"), std::string::npos)
        << flipped.err;
    EXPECT_NE(flipped.err.find("--flip"), std::string::npos) << flipped.err;
    const ToolRun upright = RunTool("stage-frames", {"import", "--into", dir_.path(), work_ / "hk01_05.png"});
    EXPECT_EQ(upright.status, 0);
    EXPECT_EQ(upright.err, "");
    EXPECT_EQ(ReadFile(dir_ / "Data/hk01_05.tga"), ReadFile(SourcePath("assets/Data/hk01_05.tga")));
}

// A frame the program refuses for its format (PIL's run-length encoded TGA) and one stored top
// row first (ImageMagick told -auto-orient): each finding ends with the import that mends it.
TEST_F(Flipped, FormatFindingsEndWithTheImportThatMendsThem) {
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                         "Image.open(sys.argv[1]).save(sys.argv[2], compression='tga_rle')\" " +
                         Quoted(work_ / "hk01_05.png") + " " + Quoted(dir_ / "Data/hk01_05.tga")),
              0);
    ASSERT_EQ(RunCommand("convert " + Quoted(work_ / "hk01_05.png") + " -auto-orient " +
                         Quoted(dir_ / "Data/hk01_06.tga")),
              0);
    for (const char* code : {"run-length encoded", "stored top row first"}) {
        const std::vector<std::string> lines = FindingLines(dir_.path(), code);
        ASSERT_EQ(lines.size(), 1u) << code;
        if (std::string(code) == "stored top row first") {
            EXPECT_NE(lines[0].find("ImageMagick 6 writes such files when told -auto-orient"), std::string::npos);
        }
        const std::vector<std::string> mend = MendWords(lines[0]);
        ASSERT_FALSE(mend.empty()) << lines[0];
        EXPECT_EQ(RunTool("stage-frames", mend).status, 0) << lines[0];
    }
    EXPECT_EQ(ReadFile(dir_ / "Data/hk01_05.tga"), ReadFile(SourcePath("assets/Data/hk01_05.tga")));
    EXPECT_EQ(ReadFile(dir_ / "Data/hk01_06.tga"), ReadFile(SourcePath("assets/Data/hk01_05.tga")));
    const ToolRun check = RunTool("stage-check", {dir_.path()});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("0 errors, 0 warnings"), std::string::npos) << check.out;
}

}  // namespace
