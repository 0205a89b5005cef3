// The script loader on real files: how each line is parsed, how lines map to steps, and what
// missing or odd files give.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "actors/loader.h"
#include "actors/script.h"
#include "actors/script_text.h"
#include "fixture.h"

namespace {

bool SameScript(const Script& a, const Script& b) {
    for (int i = 0; i < SCRIPT_STEPS; ++i) {
        if (a.codes[i] != b.codes[i] || a.operands[i] != b.operands[i]) return false;
    }
    return true;
}

const Script kZero = {};

struct LineCase {
    std::string text;  // one line, without its line end
    int32_t code;
    int32_t operand;
};

const LineCase kLines[] = {
    // The format's own examples.
    {"101,30", 101, 30},
    {"101,-30", 101, -30},
    {"-5,1-2", -5, -12},
    {"5-,3", -5, 3},
    {"--7,-7-", -7, -7},
    {"7,3-", 7, -3},
    {",9", 0, 9},
    {"104,", 104, 0},
    {"102,1 frame one", 102, 1},
    {"101, 30", 101, 0},
    {"101,30,7", 101, 30},
    {"+7,30", -43, 30},
    {" 7,30", -153, 30},
    // Every byte of the code part is a digit: bytes of 128 and above are negative.
    {"\x80,1", -176, 1},
    {"\xff" "5,1", -485, 1},
    {"\t7,30", -383, 30},
    {"1\r01,30", -2499, 30},  // a lone CR is an ordinary byte
    {"101,3\r0", 101, 3},    // ... and ends the operand
    // Numbers beyond 32 bits wrap modulo 2^32.
    {"2147483647,2147483647", INT32_MAX, INT32_MAX},
    {"2147483648,2147483648", INT32_MIN, INT32_MIN},
    {"-2147483648,-2147483648", INT32_MIN, INT32_MIN},
    {"4294967297,4294967295", 1, -1},
    {"101,99999999999999999999", 101, 1661992959},
    {"101,-99999999999999999999", 101, -1661992959},
    // No comma: a zero step.
    {"", 0, 0},
    {"101", 0, 0},
    {"frame one", 0, 0},
    // A NUL ends the line's text.
    {std::string("101,3\0" "0", 7), 101, 3},
    {std::string("1\0" "01,30", 6), 0, 0},
    {std::string("\0" ",5", 3), 0, 0},
};

}  // namespace

TEST_F(ActorsTest, EachLineParsesToItsCodeAndOperand) {
    for (const LineCase& c : kLines) {
        for (const char* end : {"\n", "\r\n", ""}) {
            const bool last = *end == '\0';  // the last line, without a line end
            WriteFile("s.txt", last ? c.text : c.text + end + "7,8\n");
            Script s = LoadScript("s.txt");
            SCOPED_TRACE(testing::PrintToString(c.text) + " ending " + testing::PrintToString(end));
            EXPECT_EQ(s.codes[0], c.code);
            EXPECT_EQ(s.operands[0], c.operand);
            if (!last) {
                EXPECT_EQ(s.codes[1], 7);
                EXPECT_EQ(s.operands[1], 8);
            }
        }
    }
    EXPECT_EQ(CurrentScripts().scrLoadFail, 0);
}

TEST_F(ActorsTest, DefaultScriptIsFrameOneAndTwoThenIdle) {
    Script expected = MakeScript({{102, 1}, {101, 30}, {102, 2}, {101, 30}, {103, 0}, {104, 0}});
    EXPECT_TRUE(SameScript(s_def, expected));
}

TEST_F(ActorsTest, MissingFilesGetTheDefaultAndAreCounted) {
    struct Case {
        bool idle, walk, turn;
        int fails;
    };
    const Case cases[] = {{true, true, true, 0},   {true, false, true, 1}, {false, true, false, 2},
                          {false, false, false, 3}, {false, true, true, 1}};
    const Script idle = MakeScript({{102, 11}, {101, 5}});
    const Script walk = MakeScript({{102, 12}, {101, 6}, {104, 0}});
    const Script turn = MakeScript({{102, 13}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        ResetState();
        std::remove("Scripts/scr_idle.txt");
        std::remove("Scripts/scr_walk.txt");
        std::remove("Scripts/scr_turn.txt");
        if (c.idle) WriteFile("Scripts/scr_idle.txt", "102,11\n101,5\n");
        if (c.walk) WriteFile("Scripts/scr_walk.txt", "102,12\n101,6\n104,0\n");
        if (c.turn) WriteFile("Scripts/scr_turn.txt", "102,13");
        LoadScripts();
        EXPECT_EQ(CurrentScripts().scrLoadFail, c.fails);
        EXPECT_TRUE(SameScript(CurrentScripts().OSC[0], c.idle ? idle : s_def));
        EXPECT_TRUE(SameScript(CurrentScripts().OSC[2], c.walk ? walk : s_def));
        EXPECT_TRUE(SameScript(CurrentScripts().OSC[3], c.turn ? turn : s_def));
        EXPECT_TRUE(SameScript(CurrentScripts().OSC[1], kZero));
        for (int slot = 4; slot < OSC_SLOTS; ++slot) EXPECT_TRUE(SameScript(CurrentScripts().OSC[slot], kZero));
    }
    EXPECT_EQ(ReadFile("debug.log"), "");  // the loader itself logs nothing
}

TEST_F(ActorsTest, FilesAreLookedUpUnderTheWorkingDirectory) {
    WriteFile("elsewhere/Scripts/scr_idle.txt", "102,5\n");
    LoadScripts();
    EXPECT_EQ(CurrentScripts().scrLoadFail, 3);
}

TEST_F(ActorsTest, AFolderInPlaceOfAFileCountsAsAFailure) {
    ASSERT_EQ(mkdir((dir_ + "/Scripts").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "/Scripts/scr_walk.txt").c_str(), 0755), 0);
    WriteFile("Scripts/scr_idle.txt", "102,5\n");
    WriteFile("Scripts/scr_turn.txt", "102,6\n");
    LoadScripts();
    EXPECT_EQ(CurrentScripts().scrLoadFail, 1);
    EXPECT_TRUE(SameScript(CurrentScripts().OSC[2], s_def));
    EXPECT_EQ(CurrentScripts().OSC[0].codes[0], 102);
    EXPECT_EQ(CurrentScripts().OSC[3].operands[0], 6);
}

// A FIFO or a device is never opened (it would block or read without end): a failure, as for
// a folder.
TEST_F(ActorsTest, AFifoOrADeviceInPlaceOfAFileCountsAsAFailure) {
    ASSERT_EQ(mkdir((dir_ + "/Scripts").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir_ + "/Scripts/scr_idle.txt").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir_ + "/Scripts/scr_walk.txt").c_str()), 0);
    WriteFile("Scripts/scr_turn.txt", "102,6\n");
    LoadScripts();
    EXPECT_EQ(CurrentScripts().scrLoadFail, 2);
    EXPECT_TRUE(SameScript(CurrentScripts().OSC[0], s_def));
    EXPECT_TRUE(SameScript(CurrentScripts().OSC[2], s_def));
    EXPECT_EQ(CurrentScripts().OSC[3].operands[0], 6);
    EXPECT_FALSE(FileExists("Scripts/scr_idle.txt"));
}

// Only the first SCRIPT_READ_LIMIT bytes are read: a line ending there is whole, one running past
// it is cut there, and nothing after it is read.
TEST_F(ActorsTest, OnlyTheFirstMebibyteOfAFileIsRead) {
    const std::string last = "103,75\n";
    for (size_t late : {0, 2, 3}) {
        SCOPED_TRACE(late);
        const std::string head = "102,1\n" + std::string(SCRIPT_READ_LIMIT - 6 - last.size() - 1 + late, ' ') + "\n";
        WriteFile("s.txt", head + last + "104,1\n");
        Script s = LoadScript("s.txt");
        EXPECT_EQ(s.codes[0], 102);
        EXPECT_EQ(s.codes[1], 0);
        EXPECT_EQ(s.codes[2], 103);
        EXPECT_EQ(s.operands[2], late == 0 ? 75 : late == 2 ? 7 : 0);
        EXPECT_EQ(s.codes[3], 0) << "the line after the bound is not read";
    }
}

TEST_F(ActorsTest, CrLfGivesTheSameScriptAsLf) {
    const std::string lines[] = {"101,30", "-5,1-2", "", "104,", "102,1 x", "7", "0000000000101,4"};
    std::string lf, crlf;
    for (const std::string& l : lines) {
        lf += l + "\n";
        crlf += l + "\r\n";
    }
    // Lines around the length limit: the CR falls in the part that is cut or ignored.
    for (int len = 120; len <= 130; ++len) {
        std::string l = std::string(len - 6, '0') + "101,55";
        lf += l + "\n";
        crlf += l + "\r\n";
    }
    WriteFile("lf.txt", lf);
    WriteFile("crlf.txt", crlf);
    Script a = LoadScript("lf.txt");
    Script b = LoadScript("crlf.txt");
    EXPECT_TRUE(SameScript(a, b));
    EXPECT_EQ(a.codes[6], 101);
    EXPECT_EQ(a.operands[6], 4);
    EXPECT_EQ(a.codes[7 + 11], 0);  // 18 lines, then zero steps
}

TEST_F(ActorsTest, StepsFilledEqualLinesUpTo128) {
    struct Case {
        int lines;
        bool lastLineEnd;
        int filled;
    };
    const Case cases[] = {{0, true, 0},    {1, false, 1},    {1, true, 1},     {3, false, 3},
                          {127, true, 127}, {128, true, 128}, {128, false, 128}, {129, true, 128},
                          {129, false, 128}, {400, true, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string text;
        for (int i = 0; i < c.lines; ++i) {
            text += std::to_string(100 + i % 60) + "," + std::to_string(i + 1);
            if (i + 1 < c.lines || c.lastLineEnd) text += "\n";
        }
        WriteFile("s.txt", text);
        Script s = LoadScript("s.txt");
        for (int i = 0; i < SCRIPT_STEPS; ++i) {
            bool filled = i < c.filled;
            EXPECT_EQ(s.codes[i], filled ? 100 + i % 60 : 0) << i;
            EXPECT_EQ(s.operands[i], filled ? i + 1 : 0) << i;
        }
    }
    EXPECT_EQ(CurrentScripts().scrLoadFail, 0);
}

TEST_F(ActorsTest, EmptyFileIsNoFailureAndGivesAZeroScript) {
    WriteFile("Scripts/scr_idle.txt", "");
    WriteFile("Scripts/scr_walk.txt", "\n");
    WriteFile("Scripts/scr_turn.txt", "102,3\n");
    LoadScripts();
    EXPECT_EQ(CurrentScripts().scrLoadFail, 0);
    EXPECT_TRUE(SameScript(CurrentScripts().OSC[0], kZero));
    EXPECT_TRUE(SameScript(CurrentScripts().OSC[2], kZero));  // one blank line: one zero step
}

TEST_F(ActorsTest, BlankAndCommaLessLinesKeepLineNumbersAsSteps) {
    WriteFile("s.txt", "102,1\n\nframe\n\r\n102,4\n");
    Script s = LoadScript("s.txt");
    EXPECT_TRUE(SameScript(s, MakeScript({{102, 1}, {0, 0}, {0, 0}, {0, 0}, {102, 4}})));
}

// A line is at most 127 bytes with its line end: a longer one keeps its first 127 bytes and
// the rest, up to its line end, is skipped, so it is still one step.
TEST_F(ActorsTest, OverlongLineIsCutAndStaysOneStep) {
    struct Case {
        std::string line;  // without its line end
        int32_t code, operand;
    };
    const Case cases[] = {
        {std::string(120, '0') + "101,55", 101, 55},                 // 126 + LF fits
        {std::string(121, '0') + "101,55", 101, 55},                 // 127 bytes: its LF is skipped
        {std::string(120, '0') + "101,5678", 101, 567},              // cut inside the operand
        {std::string(123, '0') + "101,5", 101, 0},                   // comma is the 127th byte
        {std::string(124, '0') + "101,5", 0, 0},                     // comma is the 128th byte
        {"101,30" + std::string(300, ' ') + "," + std::string(200, '9'), 101, 30},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(k);
        for (const char* end : {"\n", "\r\n"}) {
            WriteFile("s.txt", "102,1\n" + c.line + end + "7,8\n" + c.line);
            Script s = LoadScript("s.txt");
            EXPECT_EQ(s.codes[0], 102);
            EXPECT_EQ(s.codes[1], c.code);
            EXPECT_EQ(s.operands[1], c.operand);
            EXPECT_EQ(s.codes[2], 7);
            EXPECT_EQ(s.operands[2], 8);
            EXPECT_EQ(s.codes[3], c.code);  // the same line last, without a line end
            EXPECT_EQ(s.codes[4], 0);
        }
    }
}

TEST_F(ActorsTest, MemoryReaderMatchesTheFileLoader) {
    const std::string text = std::string("101,30\r\n\n-5,1-2\n\x80,1\n1\0" "01,3\n", 28) +
                             std::string(200, '1') + ",9\n" + "104,";
    WriteFile("s.txt", text);
    Script fromFile = LoadScript("s.txt");
    Script fromBytes =
        ReadScriptBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    EXPECT_TRUE(SameScript(fromFile, fromBytes));
    EXPECT_EQ(fromFile.codes[6], 104);
}

// What tools see of each line: the bytes kept with the line end, how many of an overlong line
// were skipped, and where the 128th line ends; the script is the one the loader reads.
namespace {

struct SeenLine {
    int step;
    std::string kept;
    size_t skipped;
};

void Collect(int step, const char* line, int length, size_t skipped, void* user) {
    static_cast<std::vector<SeenLine>*>(user)->push_back({step, std::string(line, length), skipped});
}

}  // namespace

TEST(ScriptLines, EachLineAsTheLoaderTakesIt) {
    std::string text = "102,1\r\n\n" + std::string(130, '7') + ",5\n101,3";
    for (int i = 0; i < 130; ++i) text += "\n115,1";
    std::vector<SeenLine> seen;
    size_t used = 0;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
    Script s = ReadScriptText(data, text.size(), Collect, &seen, &used);
    EXPECT_TRUE(SameScript(s, ReadScriptBytes(data, text.size())));
    ASSERT_EQ(seen.size(), 128u);
    EXPECT_EQ(seen[0].kept, "102,1\r\n");
    EXPECT_EQ(seen[1].kept, "\n");
    EXPECT_EQ(seen[2].kept, std::string(127, '7'));
    EXPECT_EQ(seen[2].skipped, 3u + 2u + 1u);   // "777", ",5" and the line end
    EXPECT_EQ(seen[3].kept, "101,3\n");
    EXPECT_EQ(seen[127].step, 127);
    // Four lines, then 124 of the 130 "115,1" lines fill the 128 steps; the last 6 are never read.
    EXPECT_EQ(text.substr(used), "115,1\n115,1\n115,1\n115,1\n115,1\n115,1");
}
