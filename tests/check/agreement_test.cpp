// The checker against the program: over one broken folder, every place stage-record --report
// logs an error at is a line the checker calls logged, and every such line is logged by a run
// that goes through every script; the refused frames agree; debug.log is as without --report.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/support.h"
#include "tga_bytes.h"
#include "tools/lib/check/check.h"

namespace {

// Two broken folders: invalid steps in every script and a turn that runs past its end; a turn
// that loops without a wait and a walk that switches to an empty slot.
void MakeBrokenFolder(const std::string& dir, int which = 0) {
    CopyAssets(dir);
    const char* idle = "105,0\n106,0\n102,1\n7,5\n101,6\n\n# back\n115,1\n";
    const char* walk[] = {"105,2\n106,0\n102,14\n101,3\n164,1\n101,3\n115,-1\n",
                          "105,2\n106,0\n102,14\n101,3\n102,15\n101,3\n103,0\n104,9\n"};
    const char* turn[] = {"105,0\n106,0\n102,25\n101,5\n", "105,0\n106,0\n102,25\n101,5\n102,26\n115,3\n"};
    WriteFile(dir + "/Scripts/scr_idle.txt", std::string(idle));
    WriteFile(dir + "/Scripts/scr_walk.txt", std::string(walk[which]));
    WriteFile(dir + "/Scripts/scr_turn.txt", std::string(turn[which]));
    WriteFile(dir + "/Data/hk01_05.tga", Tga(0, 1, 1, 128, 128, 8, 0, 16384));
    WriteFile(dir + "/Data/hk02_03.tga", Tga(0, 0, 2, 128, 128, 32, 8, 1200));
}

// The keys walk character 0 right, then turn it left; character 1 and 2 stay idle.
const char* kKeys = "20 down D\n60 up D\n80 down A\n120 up A\n";

// The string value of "name" in one JSON line (escapes kept as written), "" when absent.
std::string Field(const std::string& line, const char* name) {
    const std::string key = std::string("\"") + name + "\":\"";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    std::string value;
    for (size_t i = at + key.size(); i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) value += line[i++];
        value += line[i];
    }
    return value;
}

TEST(CheckAgreement, ReportedPlacesAreTheCheckersLoggedLines) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE("folder " + std::to_string(which));
    TempDir dir;
    const std::string run = dir / "run";
    MakeBrokenFolder(run, which);
    WriteFile(dir / "keys.txt", std::string(kKeys));
    RecordRun rec = RunRecord(dir.path(), "--dir run --ticks 200 --keys keys.txt --report report.jsonl");
    ASSERT_EQ(rec.status, 0) << rec.err;

    // A step past a file's last line has no place: its source says so, with the file's length.
    std::set<std::string> reported, refused, pastEnd;
    for (const std::string& line : ReadLines(dir / "report.jsonl")) {
        if (!Field(line, "place").empty()) reported.insert(Field(line, "place"));
        const std::string source = Field(line, "source");
        if (source.rfind("past the end of ", 0) == 0) {
            EXPECT_EQ(Field(line, "place"), "") << line;
            pastEnd.insert(source);
        }
        if (line.find("\"frame\":") != std::string::npos) refused.insert(Field(line, "file"));
    }
    ASSERT_FALSE(reported.empty());

    CheckResult r = CheckFolder(run);
    std::set<std::string> logged, checkedRefused;
    for (const Finding& f : r.findings) {
        if (f.code == FindingCode::FrameRefused || f.code == FindingCode::FrameMissingFile) checkedRefused.insert(f.file);
        if (!f.logged) continue;
        std::vector<int> lines = f.lines.empty() ? std::vector<int>{f.line} : f.lines;
        bool seen = f.code == FindingCode::RunsPastEnd &&
                    pastEnd.count("past the end of " + f.file + " (" + std::to_string(f.line) + " lines)") > 0;
        // The report prints places as --dir gave the folder, joined with the file.
        for (int l : lines) {
            logged.insert("run/" + f.file + ":" + std::to_string(l));
            seen = seen || reported.count("run/" + f.file + ":" + std::to_string(l)) > 0;
        }
        EXPECT_TRUE(seen) << f.file << ":" << f.line << " " << f.code << " is never logged by the run";
    }
    for (const std::string& place : reported) EXPECT_EQ(logged.count(place), 1u) << place << " logged, not checked";
    EXPECT_EQ(pastEnd, which == 0 ? std::set<std::string>{"past the end of Scripts/scr_turn.txt (4 lines)"}
                                  : std::set<std::string>{});
    EXPECT_EQ(refused, checkedRefused);
    EXPECT_EQ(refused, (std::set<std::string>{"Data/hk01_05.tga", "Data/hk02_03.tga"}));
  }
}

TEST(CheckAgreement, ReportLeavesTheDebugLogAsItIs) {
    TempDir dir;
    MakeBrokenFolder(dir / "a");
    MakeBrokenFolder(dir / "b");
    WriteFile(dir / "keys.txt", std::string(kKeys));
    ASSERT_EQ(RunRecord(dir.path(), "--dir a --ticks 150 --keys keys.txt").status, 0);
    ASSERT_EQ(RunRecord(dir.path(), "--dir b --ticks 150 --keys keys.txt --report r.jsonl").status, 0);
    EXPECT_EQ(ReadFile(dir / "a/debug.log"), ReadFile(dir / "b/debug.log"));
    // Every line of the log is one line of the report, in order, with its tick and place.
    std::vector<std::string> report = ReadLines(dir / "r.jsonl");
    std::vector<std::string> messages;
    for (const std::string& l : report) {
        if (l.find("\"frame\":") == std::string::npos) messages.push_back(Field(l, "message"));
    }
    std::vector<std::string> log = ReadLines(dir / "b/debug.log");
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.end()), messages);
    EXPECT_NE(ReadFile(dir / "r.jsonl").find("{\"tick\":1,\"character\":0,\"message\":\"Error: Invalid script action format.\",\"slot\":0,\"step\":3,\"source\":\"Scripts/scr_idle.txt\",\"place\":\"b/Scripts/scr_idle.txt:4\"}"),
              std::string::npos);
}

// Frames the checker calls white rectangles are the frames the run shows: the trace's frame
// column (named so in its header) holds each of them while the character waits.
TEST(CheckAgreement, FramesCalledWhiteAreTheFramesTheRunShows) {
    TempDir dir;
    const std::string run = dir / "run";
    CopyAssets(run);
    WriteFile(run + "/Scripts/scr_idle.txt", std::string("105,0\n106,0\n102,30\n101,4\n102,5\n101,4\n202,40\n101,4\n115,1\n"));
    WriteFile(run + "/Data/hk01_05.tga", Tga(0, 0, 10, 128, 128, 32, 8, 100));
    RecordRun rec = RunRecord(dir.path(), "--dir run --ticks 40 --trace regs.csv");
    ASSERT_EQ(rec.status, 0) << rec.err;

    std::vector<TraceRow> rows;
    std::string header;
    ASSERT_TRUE(ReadTrace(dir / "regs.csv", rows, &header));
    EXPECT_EQ(header.rfind("tick,obj,r0,wait,frame,entry,script,speedX,speedY,nudgeX,nudgeY,r9,r10,posX,posY,facing,r14,step,", 0), 0u) << header;
    std::set<int32_t> shown;
    for (const TraceRow& row : rows) {
        if (row.obj == 0) shown.insert(row.r[2]);
    }
    CheckResult r = CheckFolder(run);
    std::set<int32_t> white;
    for (const Finding& f : r.findings) {
        if (f.code != FindingCode::FrameOutOfRange && f.code != FindingCode::FrameMissing) continue;
        EXPECT_EQ(f.file, "Scripts/scr_idle.txt");
        white.insert(f.line == 3 ? 30 : f.line == 5 ? 5 : f.line == 7 ? 45 : -1);
    }
    EXPECT_EQ(white, (std::set<int32_t>{30, 5, 45}));
    for (int32_t frame : white) EXPECT_EQ(shown.count(frame), 1u) << "frame " << frame << " never shown";
}

TEST(CheckAgreement, AReportThatCannotBeCreatedIsRefusedBeforeTheRun) {
    TempRunDir dir;
    RecordRun run = RunRecord(dir.path(), "--ticks 5 --report /dev/null/r.jsonl");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("/dev/null/r.jsonl: cannot create the report file"), std::string::npos) << run.err;
    EXPECT_FALSE(PathExists(dir / "debug.log"));
}

}  // namespace
