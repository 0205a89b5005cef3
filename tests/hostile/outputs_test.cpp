// No output lost: stage-record's outputs are written beside their place and renamed into it, so a
// refused run leaves earlier files whole and a link is replaced, not written through; outputs
// that clash with each other or with the run's own files are refused before the run; debug.log
// is never written through a link; a failed write to the standard output fails the tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

const char kOld[] = "what the user had\n";

bool IsLink(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder holding the program's data in run/ and earlier outputs beside it.
struct Outputs {
    TempDir dir;
    Outputs() {
        CopyAssets(dir / "run");
        WriteFile(dir / "keys.txt", "10 down D\n40 up D\n");
        for (const char* name : {"trace.csv", "report.jsonl", "movie.gif"}) WriteFile(dir / name, kOld);
    }
    RecordRun Run(const std::string& args) { return RunRecord(dir.path(), "--dir run --ticks 60 " + args); }
    // No temporary file is left beside the outputs.
    bool NoTempLeft() { return RunCommand("ls -A '" + dir.path() + "' | grep -q '\\.tmp$'") != 0; }
};

TEST(Outputs, ClashesAreRefusedBeforeTheRunAndTouchNothing) {
    struct Row {
        const char* what;
        std::string args;
    };
    const Row rows[] = {
        {"trace and report the same file", "--trace same.txt --report same.txt"},
        {"trace and GIF the same file", "--trace movie.gif --gif movie.gif"},
        {"the same file by another path", "--trace trace.csv --report run/../trace.csv"},
        {"the report over debug.log", "--report run/debug.log"},
        {"the trace over a script", "--trace run/Scripts/scr_idle.txt"},
        {"the GIF over a frame", "--gif run/Data/hk01_01.tga"},
        {"the report over the test image", "--report run/PNG9/hk01_01.png"},
        {"the trace over the key timeline", "--keys keys.txt --trace keys.txt"},
        {"the trace over a PNG frame", "--png frames --trace frames/tick_00001.png"},
        {"a link to debug.log", "--trace log-link.csv"},
    };
    for (const Row& row : rows) {
        Outputs o;
        WriteFile(o.dir / "same.txt", kOld);
        const std::string log = "earlier log\n";
        WriteFile(o.dir / "run/debug.log", log);
        ASSERT_EQ(symlink("run/debug.log", (o.dir / "log-link.csv").c_str()), 0);
        const std::string script = ReadFile(o.dir / "run/Scripts/scr_idle.txt");
        RecordRun r = o.Run(row.args);
        EXPECT_EQ(r.status, 2) << row.what << ": " << r.err;
        EXPECT_NE(r.err.find("stage-record: "), std::string::npos) << row.what;
        EXPECT_EQ(ReadFile(o.dir / "run/debug.log"), log) << row.what << ": no run, no new log";
        EXPECT_EQ(ReadFile(o.dir / "same.txt"), kOld) << row.what;
        EXPECT_EQ(ReadFile(o.dir / "trace.csv"), kOld) << row.what;
        EXPECT_EQ(ReadFile(o.dir / "movie.gif"), kOld) << row.what;
        EXPECT_EQ(ReadFile(o.dir / "run/Scripts/scr_idle.txt"), script) << row.what;
        EXPECT_TRUE(o.NoTempLeft()) << row.what;
    }
}

// A run refused after its outputs were opened (a report that cannot be created, a run folder
// that cannot be entered) leaves the earlier trace and GIF whole.
TEST(Outputs, ARefusedRunLeavesEarlierOutputsWhole) {
    const std::vector<std::string> refusals = {"--report /dev/null/r.jsonl", "--dir no-such-folder"};
    for (const std::string& refusal : refusals) {
        Outputs o;
        RecordRun r = o.Run("--trace trace.csv --gif movie.gif " + refusal);
        EXPECT_EQ(r.status, 2) << refusal << ": " << r.err;
        EXPECT_EQ(ReadFile(o.dir / "trace.csv"), kOld) << refusal;
        EXPECT_EQ(ReadFile(o.dir / "movie.gif"), kOld) << refusal;
        EXPECT_TRUE(o.NoTempLeft()) << refusal;
    }
}

// An output that is a link is replaced by the new file; the file it pointed to stays as it was.
// So does a debug.log that is a link: the log replaces the link.
TEST(Outputs, LinksAreReplacedNeverWrittenThrough) {
    Outputs o;
    WriteFile(o.dir / "elsewhere.txt", kOld);
    WriteFile(o.dir / "elsewhere.log", kOld);
    ASSERT_EQ(symlink("elsewhere.txt", (o.dir / "linked.csv").c_str()), 0);
    ASSERT_EQ(symlink("../elsewhere.log", (o.dir / "run/debug.log").c_str()), 0);
    RecordRun r = o.Run("--trace linked.csv --report report.jsonl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(o.dir / "elsewhere.txt"), kOld);
    EXPECT_EQ(ReadFile(o.dir / "elsewhere.log"), kOld);
    EXPECT_FALSE(IsLink(o.dir / "linked.csv"));
    EXPECT_EQ(ReadTrace(o.dir / "linked.csv").size(), 60u * 3);
    EXPECT_FALSE(IsLink(o.dir / "run/debug.log"));
    EXPECT_EQ(ReadLines(o.dir / "run/debug.log"), CleanLog());
    EXPECT_NE(ReadFile(o.dir / "report.jsonl"), kOld);
    EXPECT_TRUE(o.NoTempLeft());
}

// The report keeps one object a log line: "Failed to load 3 scripts." is written in three parts.
TEST(Outputs, TheReportKeepsOneObjectALogLine) {
    Outputs o;
    for (const char* f : {"scr_idle.txt", "scr_walk.txt", "scr_turn.txt"}) {
        std::remove((o.dir / ("run/Scripts/" + std::string(f))).c_str());
    }
    RecordRun r = o.Run("--report report.jsonl");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = ReadLines(o.dir / "report.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "{\"tick\":0,\"message\":\"Failed to load 3 scripts.\"}");
    for (const std::string& line : lines) EXPECT_EQ(line.find("{\"tick\":0,\"message\":\" scripts."), std::string::npos) << line;
}

// A standard output that cannot be written (a full disk) fails the tool with a message.
TEST(Outputs, AFailedWriteToTheStandardOutputFailsTheTool) {
    TempDir dir;
    CopyAssets(dir.path());
    const std::string err = dir / "err.txt";
    const std::vector<std::string> commands = {
        BuildPath("stage-check") + " '" + dir.path() + "'",
        BuildPath("stage-check") + " --format json '" + dir.path() + "'",
        BuildPath("stage-check") + " --help",
        BuildPath("stage-record") + " --help",
    };
    for (const std::string& c : commands) {
        EXPECT_NE(RunCommand(c + " >/dev/full 2>'" + err + "'"), 0) << c;
        EXPECT_NE(ReadFile(err).find("writing the standard output failed"), std::string::npos) << c;
    }
}

}  // namespace
