// stage-record as a user runs it: the run's debug.log, PNG frames as seen on screen, the register
// trace, key timelines and their errors, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "diag/messages.h"
#include "support/program.h"
#include "tools/lib/recording/trace.h"

namespace {

// The built-in default script, written out: valid steps only, so a run logs no step error.
const char kGoodScript[] = "102,1\n101,30\n102,2\n101,30\n103,0\n104,0\n";

// The three flags choose which script files exist; the Scripts folder is made even when all are
// false, so a case can have the folder without the files. Only the idle script's text can be
// replaced. The return type must stay void, because ASSERT_EQ leaves by a plain return; a failure
// there ends this helper, not the test that called it.
void WriteScripts(const std::string& dir, bool idle, bool walk, bool turn,
                  const std::string& idleText = kGoodScript) {
    std::string scripts = dir + "/Scripts";
    std::string cmd = "mkdir -p '" + scripts + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    if (idle) WriteFile(scripts + "/scr_idle.txt", idleText);
    if (walk) WriteFile(scripts + "/scr_walk.txt", kGoodScript);
    if (turn) WriteFile(scripts + "/scr_turn.txt", kGoodScript);
}

// Puts the five header lines (the title, then the four lines of required scripts) before the given
// ones. An empty list gives the header alone, which is how the PNG test compares the start of a
// log.
std::vector<std::string> WithHeader(std::vector<std::string> rest) {
    std::vector<std::string> lines = LogHeader();
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// The texts are the system's own, given once in diag/messages.h: this is the one place that
// spells them out, so that a change to one of them is a change of the log users read.
TEST(DebugLog, TextsAreTheSystemsOwn) {
    const std::pair<const char*, const char*> texts[] = {
        {kLogHeader, "Debugging Log:\n"},
        {kLogRequired, "* Required scripts:\n- scr_idle.txt\n- scr_turn.txt\n- scr_walk.txt\n"},
        {kLogAllLoaded, "All scripts loaded successfully.\n"},
        {kLogFailedOne, "Failed to load 1 script.\n"},
        {kLogFailedMany, "Failed to load "},
        {kLogFailedManyEnd, " scripts.\n"},
        {kLogEnd, "End of log.\n"},
        {kErrInvalidAction, "Error: Invalid script action format.\n"},
        {kErrStepOutOfRange, "Error: Script step out of range.\n"},
        {kErrNoWait, "Error: Script runs without a wait.\n"},
    };
    // EXPECT_STREQ compares characters; EXPECT_EQ on two const char* would compare addresses.
    for (auto [text, want] : texts) EXPECT_STREQ(text, want);
}

// One run of the table below: the flags say which script files are written, and idleText matters
// only when idle is true.
struct LogCase {
    const char* name;
    bool idle, walk, turn;
    std::string idleText;
    std::vector<std::string> tail;  // the lines after the header
};

TEST(DebugLog, CleanRunAndScriptFailures) {
    // The first step is the invalid one. The second waits 1000 ticks, far longer than the 40 ticks
    // run, so no character comes round to the bad step again and the log holds one error for each
    // of the three characters.
    const std::string invalid = "5,0\n101,1000\n";
    const std::string all = LogLine(kLogAllLoaded), end = LogLine(kLogEnd);
    // The count stands between two texts, and the first has no newline of its own, so the pieces
    // form one log line. A single failure has its own text in the singular instead.
    const std::string failed2 = LogLine(kLogFailedMany) + "2" + LogLine(kLogFailedManyEnd);
    const std::string failed3 = LogLine(kLogFailedMany) + "3" + LogLine(kLogFailedManyEnd);
    const std::string error = LogLine(kErrInvalidAction);
    const LogCase cases[] = {
        {"clean run: exactly seven lines", true, true, true, kGoodScript, {all, end}},
        {"walk missing", true, false, true, kGoodScript, {LogLine(kLogFailedOne), end}},
        {"walk and turn missing", true, false, false, kGoodScript, {failed2, end}},
        {"all missing", false, false, false, kGoodScript, {failed3, end}},
        {"an invalid step, run once by each character", true, true, true, invalid,
         {all, error, error, error, end}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteScripts(dir.path(), c.idle, c.walk, c.turn, c.idleText);
        // 40 ticks outlast the first 30-tick wait of the good script, so a clean run also gets to
        // later steps, yet they stay well below the 1000-tick wait of the invalid one.
        RecordRun run = RunRecord(dir.path(), "--ticks 40");
        // Missing scripts and invalid steps are matters for the log alone: the exit status stays 0
        // in every case.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadLines(dir.path() + "/debug.log"), WithHeader(c.tail));
    }
}

TEST(DebugLog, LandsInTheRunFolderAndHoldsOneRunOnly) {
    TempDir cwd, runDir;
    WriteScripts(runDir.path(), true, true, true);
    // The old log is longer than the new one, so overwriting it without truncating would leave a
    // tail of old text behind.
    WriteFile(runDir.path() + "/debug.log", "a much longer log of an earlier run\nline 2\nline 3\n");
    // The second pass starts on the log of the first; appending would then show as doubled text.
    for (int i = 0; i < 2; ++i) {
        RecordRun run = RunRecord(cwd.path(), "--ticks 2 --dir '" + runDir.path() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_FALSE(PathExists(cwd.path() + "/debug.log"));
    EXPECT_EQ(ReadFile(runDir.path() + "/debug.log"),
              std::string(kLogHeader) + kLogRequired + kLogAllLoaded + kLogEnd);
}

// --- PNG frames ---

// A frame the recorder wrote, as RGB; ok says whether it could be read.
struct Frame : PngImage {
    bool ok = false;
};

// Frame derives from PngImage, so ReadPng fills it in place. A failed read is reported through ok,
// which callers must check before they look at pixels.
Frame ReadFrame(const std::string& path) {
    Frame img;
    img.ok = ReadPng(path, img);
    return img;
}

// The limits accept near-reds such as (201, 49, 49), whereas IsBlack wants exact zeros, since
// untouched background has no reason to vary.
bool IsRed(const PngImage& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

bool IsBlack(const PngImage& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// An uncompressed 24-bit TGA of one colour.
void WriteSolidTga(const std::string& path, int w, int h, unsigned char r, unsigned char g,
                   unsigned char b) {
    std::string data(18, '\0');
    // Header bytes left at zero mean no ID field, no colour map and a bottom-left origin. Type 2
    // is uncompressed true colour; width and height are little-endian, so 128 is stored as 128, 0.
    data[2] = 2;
    data[12] = static_cast<char>(w & 0xFF);
    data[13] = static_cast<char>(w >> 8);
    data[14] = static_cast<char>(h & 0xFF);
    data[15] = static_cast<char>(h >> 8);
    data[16] = 24;
    for (int i = 0; i < w * h; ++i) {
        // TGA stores a pixel as blue, green, red. With a single colour the order of the rows makes
        // no difference.
        data += static_cast<char>(b);
        data += static_cast<char>(g);
        data += static_cast<char>(r);
    }
    WriteFile(path, data);
}

TEST(Record, ThreeTicksInAnEmptyFolder) {
    TempRunDir dir;
    RecordRun run = RunRecord(dir.path(), "--ticks 3 --png frames");
    ASSERT_EQ(run.status, 0) << run.err;
    // Goes one tick past the end: ticks 1 to 3 must each have a frame and tick 4 must have none.
    for (int t = 1; t <= 4; ++t) {
        char name[64];
        std::snprintf(name, sizeof name, "/frames/tick_%05d.png", t);
        SCOPED_TRACE(name);
        if (t == 4) {
            EXPECT_FALSE(PathExists(dir.path() + name));
            continue;
        }
        Frame img = ReadFrame(dir.path() + name);
        ASSERT_TRUE(img.ok);
        EXPECT_EQ(img.width, 640);
        EXPECT_EQ(img.height, 480);
    }
    std::vector<std::string> log = ReadLines(dir.path() + "/debug.log");
    // Five header lines plus the end line are the least that can be there; the check must come
    // before begin() + 5 and back(). What lies between depends on the missing scripts and is not
    // compared here.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), WithHeader({}));
    EXPECT_EQ(log.back(), LogLine(kLogEnd));
}

TEST(Record, FramesAreAsSeenOnScreenTopRowFirst) {
    TempRunDir dir;
    ASSERT_EQ(std::system(("mkdir -p '" + dir.path() + "/Data'").c_str()), 0);
    WriteSolidTga(dir.path() + "/Data/hk01_01.tga", 128, 128, 255, 0, 0);
    RecordRun run = RunRecord(dir.path(), "--ticks 1 --png out");
    ASSERT_EQ(run.status, 0) << run.err;
    Frame img = ReadFrame(dir.path() + "/out/tick_00001.png");
    ASSERT_TRUE(img.ok);
    // Character 0 stands near the top showing frame 1; nothing is drawn in the corners.
    EXPECT_TRUE(IsRed(img, 130, 100));
    // The same column mirrored top to bottom, row 379. A frame written bottom row first would have
    // the red here and black at row 100, so the two checks together fix the row order.
    EXPECT_TRUE(IsBlack(img, 130, 479 - 100));
    EXPECT_TRUE(IsBlack(img, 0, 0));
    EXPECT_TRUE(IsBlack(img, 639, 479));
}

TEST(Record, EveryKthTick) {
    TempRunDir dir;
    RecordRun run = RunRecord(dir.path(), "--ticks 7 --every 3 --png out");
    ASSERT_EQ(run.status, 0) << run.err;
    // With k = 3 only multiples of 3 are written. Tick 1 gets no frame for being first, nor tick 7
    // for being last, and tick 8 was never run.
    for (int t = 1; t <= 8; ++t) {
        char name[64];
        std::snprintf(name, sizeof name, "/out/tick_%05d.png", t);
        EXPECT_EQ(PathExists(dir.path() + name), t == 3 || t == 6) << name;
    }
}

// --- Trace ---

std::vector<std::vector<long long>> ReadTrace(const std::string& path, std::string& header) {
    std::vector<std::string> lines = ReadLines(path);
    std::vector<std::vector<long long>> rows;
    // An empty file gives no rows and leaves header as the caller had it; a file with only a
    // header also gives no rows, but sets header.
    if (lines.empty()) return rows;
    header = lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<long long> row;
        std::stringstream in(lines[i]);
        // long long holds both the unsigned 32-bit tick and the signed registers. A cell that does
        // not start with a number makes stoll throw, which fails the test.
        for (std::string cell; std::getline(in, cell, ',');) row.push_back(std::stoll(cell));
        rows.push_back(row);
    }
    return rows;
}

std::string TraceHeader() {
    // Two columns come before the registers, so register n is column n + 2 in each row; the tests
    // below index by that sum.
    std::string h = "tick,obj";
    // The register names of docs/scripts-and-frames.md; rN for the free registers.
    const char* const named[64] = {nullptr, "wait", "frame", "entry", "script", "speedX", "speedY", "nudgeX",
                                   "nudgeY", nullptr, nullptr, "posX", "posY", "facing", nullptr, "step",
                                   nullptr, nullptr, "drawOffX", "turnOffX", "drawOffY"};
    for (int i = 0; i < 64; ++i) {
        // The table's initialisers end at register 20 and the rest are null, so these two names
        // are supplied here. Other null entries fall back to the number, as in r9.
        if (i == 42 || i == 43) {
            h += i == 42 ? ",drawWidth" : ",drawHeight";
        } else {
            h += named[i] ? std::string(",") + named[i] : ",r" + std::to_string(i);
        }
    }
    return h;
}

TEST(Record, TraceHasOneRowPerCharacterPerTickAsPresented) {
    TempRunDir dir;
    RecordRun run = RunRecord(dir.path(), "--ticks 31 --trace regs.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string header;
    auto rows = ReadTrace(dir.path() + "/regs.csv", header);
    EXPECT_EQ(header, TraceHeader());
    ASSERT_EQ(rows.size(), 31u * 3);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 66u);
        // Rows go by tick, then by character: row 4 is tick 4 / 3 + 1 = 2, character 4 % 3 = 1.
        EXPECT_EQ(rows[i][0], static_cast<long long>(i / 3 + 1));
        EXPECT_EQ(rows[i][1], static_cast<long long>(i % 3));
    }
    // With every script missing the default script runs: after tick 1 has run, frame 1 waits 29
    // more ticks; tick 31 shows frame 2. Registers are taken after the tick, not before it.
    const int wait = 2 + 1, frame = 2 + 2, posX = 2 + 11;
    EXPECT_EQ(rows[0][wait], 29);
    EXPECT_EQ(rows[0][frame], 1);
    EXPECT_EQ(rows[0][posX], 100);
    // Row 90 is character 0 in tick 90 / 3 + 1 = 31.
    EXPECT_EQ(rows[90][frame], 2);
}

TEST(Record, ZeroTicksRunsNoTick) {
    TempRunDir dir;
    RecordRun run = RunRecord(dir.path(), "--ticks 0 --trace regs.csv --png out");
    ASSERT_EQ(run.status, 0) << run.err;
    // The trace file is still created, with its header and no rows.
    EXPECT_EQ(ReadLines(dir.path() + "/regs.csv"), std::vector<std::string>{TraceHeader()});
    EXPECT_FALSE(PathExists(dir.path() + "/out/tick_00001.png"));
    EXPECT_EQ(ReadLines(dir.path() + "/debug.log").back(), LogLine(kLogEnd));
}

// --- Key timelines ---

int LastTracedTick(const std::string& dir) {
    std::string header;
    auto rows = ReadTrace(dir + "/regs.csv", header);
    // Rows are in tick order, so the last one names the last tick run; 0 stands for a trace
    // without rows. The run must have been given --trace regs.csv.
    return rows.empty() ? 0 : static_cast<int>(rows.back()[0]);
}

struct EndCase {
    const char* name;
    std::string keys;
    int lastTick;
};

TEST(Timeline, EventsOfTickTAreTakenBeforeTickT) {
    // The limit is 12 ticks, so 12 means that nothing ended the run early. In the last case Alt is
    // released before F4 goes down, all in tick 3, so only the close in tick 9 counts, though it
    // comes first in the file; the last tick is 8.
    const EndCase cases[] = {
        {"Escape in tick 5 ends the run after tick 4", "5 down Escape\n", 4},
        {"the close box in tick 5", "5 close\n", 4},
        {"Alt+F4 in tick 5", "5 down Alt\n5 down F4\n", 4},
        {"F4 alone does not close", "5 down F4\n5 up F4\n", 12},
        {"Alt held at the end does not keep the run going", "2 down Alt\n", 12},
        {"events after the last tick are never posted", "13 down Escape\n40 close\n", 12},
        {"file order within a tick, any order across ticks", "9 close\n3 down Alt\n3 up Alt\n3 down F4\n", 8},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempRunDir dir;
        WriteFile(dir.path() + "/keys.txt", c.keys);
        RecordRun run = RunRecord(dir.path(), "--ticks 12 --keys keys.txt --trace regs.csv");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(LastTracedTick(dir.path()), c.lastTick);
        EXPECT_EQ(ReadLines(dir.path() + "/debug.log").back(), LogLine(kLogEnd));
    }
}

TEST(Timeline, AKeyPressedInTickTIsSeenByTickT) {
    TempRunDir dir;
    // Press and release fall in the same tick, so the tap is lost if only the state at the end of
    // the events counts. The comment, the blank line and the CRLF ending must be accepted as well.
    WriteFile(dir.path() + "/keys.txt", "# character 0 walks right\n\n6 down D\r\n6 up D\n");
    RecordRun run = RunRecord(dir.path(), "--ticks 8 --keys keys.txt --trace regs.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string header;
    auto rows = ReadTrace(dir.path() + "/regs.csv", header);
    // Eight ticks of three characters; this must hold before scriptOf0 indexes, as tick 6 is row
    // 15.
    ASSERT_EQ(rows.size(), 24u);
    const int script = 2 + 4;
    auto scriptOf0 = [&](int tick) { return rows[(tick - 1) * 3][script]; };
    EXPECT_EQ(scriptOf0(5), 0);
    EXPECT_EQ(scriptOf0(6), 2);  // the walk script, in the very tick the tap came
}

TEST(Timeline, EveryKeyNameIsAccepted) {
    std::string keys;
    const char* names[] = {"A", "z", "0", "9", "Left", "right", "UP", "Down", "Escape", "Space",
                           "Enter", "Alt", "Apps", "F1", "F10", "F12", "vk:1", "vk:254"};
    for (const char* n : names) {
        // Escape would end the run in tick 2. It is kept for tick 4, where ending after tick 3
        // proves both that its name works and that none of the other keys stopped the run.
        if (std::string(n) == "Escape") continue;
        keys += "2 down " + std::string(n) + "   # comment\n2 up " + n + "\n";
    }
    TempRunDir dir;
    WriteFile(dir.path() + "/keys.txt", keys + "   \n\t\n# only a comment\n4 down Escape\n");
    RecordRun run = RunRecord(dir.path(), "--ticks 10 --keys keys.txt --trace regs.csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LastTracedTick(dir.path()), 3);
}

TEST(Timeline, ABadLineIsNamedByFileAndLine) {
    // Several entries sit just outside a limit: tick 0, tick 4294967296 (one more than 32 unsigned
    // bits hold), vk:0 and vk:255 beside the accepted vk:1 and vk:254, and F13 after F12. Others
    // have a word too few or too many.
    const char* bad[] = {"x down A", "0 down A", "-1 down A", "4294967296 down A", "5 press A",
                         "5", "5 down", "5 down A B", "5 down Foo", "5 down vk:0", "5 down vk:255",
                         "5 down vk:x", "5 close A", "5 up F13"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        TempRunDir dir;
        // The bad line is the third, after a comment and a valid event, so the number reported
        // must count comment lines too.
        WriteFile(dir.path() + "/keys.txt", std::string("# fine\n1 down A\n") + line + "\n2 up A\n");
        RecordRun run = RunRecord(dir.path(), "--keys keys.txt");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("keys.txt:3:"), std::string::npos) << run.err;
        EXPECT_FALSE(PathExists(dir.path() + "/debug.log"));
    }
}

// A timeline's lines are bounded (1024 bytes) and a message quotes at most 80 characters of a
// word; a FIFO or a device in place of the file is refused at once, never read.
TEST(Timeline, LinesAndQuotesAreBoundedAndOnlyRegularFilesRead) {
    TempRunDir dir;
    const std::string comment = "1 down A #";
    // The comment text counts towards the limit: 10 bytes of prefix and 1014 of filler make
    // exactly 1024, the newline not included. The next file has one byte more, on its second line.
    WriteFile(dir.path() + "/long-ok.txt", comment + std::string(1024 - comment.size(), 'x') + "\n2 up A\n");
    EXPECT_EQ(RunRecord(dir.path(), "--keys long-ok.txt --ticks 5").status, 0);
    WriteFile(dir.path() + "/too-long.txt", "1 down A\n" + comment + std::string(1025 - comment.size(), 'x') + "\n");
    RecordRun run = RunRecord(dir.path(), "--keys too-long.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("too-long.txt:2: a line longer than 1024 bytes"), std::string::npos) << run.err;
    WriteFile(dir.path() + "/wide.txt", "1 down " + std::string(200, 'Q') + "\n");
    run = RunRecord(dir.path(), "--keys wide.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown key \"" + std::string(80, 'Q') + "...\""), std::string::npos) << run.err;
    // Together with the check above this fixes the cut at exactly 80: 80 letters and the dots are
    // there, and no run of 81 appears anywhere in the message.
    EXPECT_EQ(run.err.find(std::string(81, 'Q')), std::string::npos) << run.err;
    // The link leads to a device that never ends and never gives a newline, so the target must be
    // judged, not the link. Opening a FIFO for reading normally blocks until a writer comes, and
    // none does here.
    ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/zero.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/fifo.txt").c_str(), 0644), 0);
    for (const char* name : {"zero.txt", "fifo.txt"}) {
        run = RunRecord(dir.path(), std::string("--keys ") + name);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_NE(run.err.find("must be a regular file"), std::string::npos) << run.err;
    }
}

// --- Command line ---

TEST(CommandLine, BadArgumentsExitWithTwoAndAMessage) {
    // The last entry names a path below something that is not a folder, so opening it fails
    // whatever the user's rights.
    const char* bad[] = {"--ticks", "--ticks x", "--ticks -1", "--ticks 1e3", "--ticks 99999999999",
                         "--every 0", "--every", "--bogus", "extra", "--help=yes",
                         "--keys missing.txt", "--dir no/such/folder", "--trace /dev/null/t.csv"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        TempRunDir dir;
        RecordRun run = RunRecord(dir.path(), args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("stage-record: "), std::string::npos);
        // Bad arguments are refused before a log is started, so the run folder keeps no trace of
        // the attempt.
        EXPECT_FALSE(PathExists(dir.path() + "/debug.log"));
    }
}

// The trace's numbers as written by hand: the extremes of a register and of a tick, one digit
// and the digit counts around it, signs.
TEST(Trace, RowsHoldEveryValueInDecimal) {
    TempDir dir;
    TraceFile trace;
    ASSERT_TRUE(OpenTrace(trace, dir / "t.csv"));
    int32_t r[64] = {};
    // INT32_MIN has no positive counterpart in 32 bits, so a writer that negates first and then
    // takes digits would go wrong on it.
    const int32_t values[] = {INT32_MIN, INT32_MAX, -1, 0, 9, 10, 99, 100, -10, 1000000000, -999999999};
    std::string want = "4294967295,15";
    for (int i = 0; i < 64; ++i) {
        // The first 11 registers take the values above; the others hold their own index, so a
        // swapped or skipped column shows.
        r[i] = i < 11 ? values[i] : i;
        want += "," + std::to_string(r[i]);
    }
    WriteTraceRow(trace, 4294967295u, 15, r);
    ASSERT_TRUE(CloseTrace(trace));
    const std::vector<std::string> lines = ReadLines(dir / "t.csv");
    // The header and the one row written.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], want);
}

TEST(CommandLine, HelpAndEqualsForm) {
    TempRunDir dir;
    RecordRun help = RunRecord(dir.path(), "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* o : {"--dir", "--ticks", "--keys", "--png", "--every", "--trace"}) {
        EXPECT_NE(help.out.find(o), std::string::npos) << o;
    }
    // The same options joined by an equals sign must act as the spaced form does; the trace then
    // shows that both values arrived.
    RecordRun run = RunRecord(dir.path(), "--ticks=2 --trace=regs.csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LastTracedTick(dir.path()), 2);
}

}  // namespace
