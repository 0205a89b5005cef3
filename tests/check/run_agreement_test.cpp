// The findings from what the runs show, against the program: each broken folder's finding is
// where it is, and a stage-record --trace run of that folder shows what it predicts (the frame
// never in the trace, the character off the screen in the tick named, the jump in posX, the
// frame left out after the first pass, the distance a walk cycle covers).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shipped.h"
#include "support/support.h"
#include "tools/lib/check/check.h"

namespace {

const char* kIdle = "Scripts/scr_idle.txt";
const char* kWalk = "Scripts/scr_walk.txt";

struct Traced {
    CheckResult checked;
    std::vector<TraceRow> rows;   // every character after every tick
};

Traced CheckAndTrace(const TempDir& dir, const char* file, const std::string& text, const std::string& keys, int ticks) {
    Traced run;
    const std::string folder = dir / "run";
    CopyAssets(folder);
    EXPECT_TRUE(WriteFile(folder + "/" + file, text));
    EXPECT_TRUE(WriteFile(dir / "keys.txt", keys));
    RecordRun rec = RunRecord(dir.path(), "--dir run --ticks " + std::to_string(ticks) + " --keys keys.txt --trace t.csv");
    EXPECT_EQ(rec.status, 0) << rec.err;
    run.checked = CheckFolder(folder);
    EXPECT_TRUE(ReadTrace(dir / "t.csv", run.rows));
    return run;
}

const Finding* Find(const CheckResult& r, const std::string& file, int line, FindingCode code) {
    for (const Finding& f : r.findings) {
        if (f.file == file && f.line == line && f.code == code) return &f;
    }
    return nullptr;
}

// Register numbers, as the trace's columns hold them.
const int kFrame = 2, kPosX = 11, kPosY = 12, kDrawOffX = 18, kTurnOffX = 19, kDrawOffY = 20;

std::vector<TraceRow> Of(const std::vector<TraceRow>& rows, int obj) {
    std::vector<TraceRow> out;
    for (const TraceRow& r : rows) {
        if (r.obj == obj) out.push_back(r);
    }
    return out;
}

TEST(RunAgreement, AFrameNeverShownIsNeverInTheTrace) {
    // The wait after frame 2 deleted; then, in the walk, a wait of -3 after frame 15.
    struct Case {
        const char* file;
        std::string text;
        std::string keys;
        int line, by;
        int32_t never, shown;
        FindingCode code;
    } cases[] = {
        {kIdle, Shipped(kIdle, "101,6 wait 6 ticks\n102,3", "102,3"), "", 5, 6, 2, 3, FindingCode::FrameSetTwice},
        {kWalk, Shipped(kWalk, "101,3 wait 3 ticks\n102,16", "101,-3\n102,16"), "1 down D\n", 6, 8, 15, 16, FindingCode::FrameNeverShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        Traced run = CheckAndTrace(dir, c.file, c.text, c.keys, 240);
        const Finding* f = Find(run.checked, c.file, c.line, c.code);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->severity, Severity::Warning);
        EXPECT_EQ(f->lines, (std::vector<int>{c.line, c.by})) << f->message;
        std::set<int32_t> frames;
        for (const TraceRow& r : Of(run.rows, 0)) frames.insert(r.r[kFrame]);
        EXPECT_EQ(frames.count(c.never), 0u);
        EXPECT_EQ(frames.count(c.shown), 1u);
    }
}

TEST(RunAgreement, LinesNoRunReachesNeverRun) {
    TempDir dir;
    Traced run = CheckAndTrace(dir, kIdle, ReadFile(SourcePath("assets/Scripts/scr_idle.txt")) + "102,14\n101,6\n", "", 200);
    const Finding* f = Find(run.checked, kIdle, 30, FindingCode::Unreached);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, (std::vector<int>{30, 31}));
    for (const TraceRow& r : run.rows) EXPECT_NE(r.r[kFrame], 14) << "tick " << r.tick;
}

// The tick a finding names for a character: "character 1 in tick 309".
long TickNamed(const std::string& message, int character) {
    const std::string key = "character " + std::to_string(character);
    size_t at = message.find(key);
    if (at == std::string::npos) return -1;
    at = message.find("tick ", at);
    return at == std::string::npos ? -1 : std::stol(message.substr(at + 5));
}

bool OffScreen(const TraceRow& r) {
    const long x = long{r.r[kPosX]} + r.r[kDrawOffX] + r.r[kTurnOffX], y = long{r.r[kPosY]} + r.r[kDrawOffY];
    return x + 128 <= 0 || x >= 640 || y + 128 <= 0 || y >= 480;
}

TEST(RunAgreement, DriftLeavesTheScreenInTheTickNamed) {
    // speedY 1 set and never reset; a nudge of 30 in every pass of the loop; an idle script that
    // never sets speedX, after each character's walk key is held in tick 1 only.
    struct Case {
        std::string text;
        int line;
        std::string keys;
    } cases[] = {
        {Shipped(kIdle, "106,0", "106,1"), 2, ""},
        {Shipped(kIdle, "115,1", "107,30\n115,1"), 29, ""},
        {Shipped(kIdle, "105,0", "106,0"), 3, "1 down D\n1 up D\n1 down Right\n1 up Right\n1 down L\n1 up L\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        Traced run = CheckAndTrace(dir, kIdle, c.text, c.keys, 2000);
        const Finding* f = Find(run.checked, kIdle, c.line, FindingCode::Drift);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->severity, Severity::Warning);
        for (int obj = 0; obj < 3; ++obj) {
            SCOPED_TRACE("character " + std::to_string(obj));
            const long tick = TickNamed(f->message, obj);
            ASSERT_GT(tick, 1) << f->message;
            const std::vector<TraceRow> rows = Of(run.rows, obj);
            ASSERT_GE(rows.size(), static_cast<size_t>(tick)) << f->message;
            EXPECT_FALSE(OffScreen(rows[static_cast<size_t>(tick - 2)])) << f->message;
            EXPECT_TRUE(OffScreen(rows[static_cast<size_t>(tick - 1)])) << f->message;
        }
    }
}

TEST(RunAgreement, ASpeedJumpIsTheJumpInPosX) {
    TempDir dir;
    // speedX 3 with the nudge of 2 beside it: the first walking tick moves 3 + 1.
    Traced run = CheckAndTrace(dir, kWalk, Shipped(kWalk, "105,2", "105,3"), "10 down D\n", 20);
    const Finding* f = Find(run.checked, kWalk, 1, FindingCode::SpeedJump);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->message.find("jumps 1 px forward"), std::string::npos) << f->message;
    const std::vector<TraceRow> rows = Of(run.rows, 0);
    EXPECT_EQ(rows[9].r[kPosX] - rows[8].r[kPosX], 3 + 1);
    EXPECT_EQ(rows[10].r[kPosX] - rows[9].r[kPosX], 3);
}

TEST(RunAgreement, AJumpOneStepTooFarShowsItsFrameInTheFirstPassOnly) {
    TempDir dir;
    Traced run = CheckAndTrace(dir, kWalk, Shipped(kWalk, "115,2", "115,3"), "1 down D\n", 200);
    const Finding* f = Find(run.checked, kWalk, 26, FindingCode::JumpOffByOne);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->severity, Severity::Note);
    // The first pass shows frame 14 in ticks 1 to 3; no later tick does.
    const std::vector<TraceRow> rows = Of(run.rows, 0);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].r[kFrame] == 14, i < 3) << "tick " << rows[i].tick;
}

TEST(RunAgreement, AStrideNoteNamesTheDistanceACycleCovers) {
    TempDir dir;
    Traced run = CheckAndTrace(dir, kWalk, Shipped(kWalk, "101,3", "101,4", true), "1 down D\n", 100);
    const Finding* f = Find(run.checked, kWalk, 1, FindingCode::Stride);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->message.find("the script moves 88 px a cycle, the frames step 66 px"), std::string::npos) << f->message;
    const std::vector<TraceRow> rows = Of(run.rows, 0);
    EXPECT_EQ(rows[50].r[kPosX] - rows[6].r[kPosX], 88);   // 44 ticks later, the same frame again
    EXPECT_EQ(rows[50].r[kFrame], rows[6].r[kFrame]);
}

}  // namespace
