// Hostile input to the whole program, run by stage-record in a fresh folder with the program's
// data: bad frames and test image, hostile scripts, a log that cannot be written, key codes
// past the tables. Each run must end with exit 0 and the log (if any) must say what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "actors/character.h"
#include "diag/messages.h"
#include "actors/interpreter.h"
#include "input/keys.h"
#include "platform/headless/headless.h"
#include "support/support.h"

namespace {

const std::string kInvalid = LogLine(kErrInvalidAction);
const std::string kNoWait = LogLine(kErrNoWait);
const std::string kOutOfRange = LogLine(kErrStepOutOfRange);
const std::string kEnd = LogLine(kLogEnd);

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

struct Outcome {
    RecordRun run;
    std::vector<std::string> log;
    std::vector<TraceRow> trace;  // every character after every tick
    std::string pngDir;
};

// The registers of character obj after tick `tick`.
const TraceRow* Row(const Outcome& o, uint32_t tick, int obj) {
    for (const TraceRow& r : o.trace) {
        if (static_cast<uint32_t>(r.tick) == tick && r.obj == obj) return &r;
    }
    return nullptr;
}

// A run folder holding the program's data; tests change what they need before Run.
struct Stage {
    TempDir dir;
    TempDir out;  // trace, timeline and PNGs, outside the run folder

    Stage() { CopyAssets(dir.path()); }
    void Script(const char* name, const std::string& text) { WriteFile(dir / ("Scripts/" + std::string(name)), text); }

    Outcome Run(uint32_t ticks, const std::string& timeline = "", uint32_t pngEvery = 0,
                bool asNobody = false) {
        Outcome o;
        std::vector<std::string> args = {"--dir", dir.path(), "--ticks", std::to_string(ticks),
                                         "--trace", out / "trace.csv"};
        if (!timeline.empty()) {
            WriteFile(out / "keys.txt", timeline);
            args.insert(args.end(), {"--keys", out / "keys.txt"});
        }
        if (pngEvery > 0) {
            o.pngDir = out / "png";
            args.insert(args.end(), {"--png", o.pngDir, "--every", std::to_string(pngEvery)});
        }
        RecordOptions options;
        options.asNobody = asNobody;
        o.run = RunRecord(dir.path(), args, options);
        o.log = ReadLines(dir / "debug.log");
        o.trace = ReadTrace(out / "trace.csv");
        return o;
    }
};

std::string PngOf(const Outcome& o, uint32_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "/tick_%05u.png", tick);
    return o.pngDir + name;
}

// The colour at the middle of the rectangle character obj is drawn in after tick `tick`.
std::vector<int> MiddleOf(const Outcome& o, uint32_t tick, int obj) {
    const TraceRow* r = Row(o, tick, obj);
    PngImage image;
    if (r == nullptr || !ReadPng(PngOf(o, tick), image)) return {};
    const int x = r->r[reg::posX] + r->r[reg::drawOffX] + r->r[reg::turnOffX] + r->r[reg::drawWidth] / 2;
    const int y = r->r[reg::posY] + r->r[reg::drawOffY] + r->r[reg::drawHeight] / 2;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

const std::vector<int> kWhite = {255, 255, 255};

void ExpectCleanExit(const Outcome& o, uint32_t ticks) {
    EXPECT_EQ(o.run.status, 0) << o.run.err;
    EXPECT_EQ(o.trace.size(), static_cast<size_t>(ticks) * 3) << "every tick ran";
}

// --- Frames and the test image ---

// Every frame a different kind of file the loader refuses; the program draws each character as
// a white rectangle, as for a missing frame, and its log is clean.
TEST(BadData, EveryFrameRefusedDrawsWhiteRectangles) {
    Stage s;
    // An 18-byte header of the given image type, colour-map type, size and depth, then bytes.
    auto tga = [](int type, int mapType, int w, int h, int depth, const std::string& bytes) {
        std::string t(18, '\0');
        t[1] = static_cast<char>(mapType);
        t[2] = static_cast<char>(type);
        t[12] = static_cast<char>(w & 0xFF), t[13] = static_cast<char>(w >> 8);
        t[14] = static_cast<char>(h & 0xFF), t[15] = static_cast<char>(h >> 8);
        t[16] = static_cast<char>(depth);
        return t + bytes;
    };
    std::string mapped = tga(1, 1, 2, 2, 8, std::string(6, '\x7f') + std::string(4, '\1'));
    mapped[5] = 2;   // colour-map length 2
    mapped[7] = 24;  // of 24-bit entries
    std::mt19937 rng(5);
    std::string garbage;
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>(rng());
    const std::vector<std::string> bad = {
        "",                                                  // empty
        tga(10, 0, 2, 2, 24, "\x83\x01\x02\x03"),            // run-length encoded
        tga(3, 0, 2, 2, 8, "abcd"),                          // grey-scale
        mapped,                                              // colour-mapped
        tga(2, 0, 2, 2, 16, std::string(8, '\x40')),         // 16-bit
        tga(2, 0, 2, 2, 8, std::string(4, '\x40')),          // 8-bit
        tga(2, 0, 128, 128, 32, std::string(128 * 128 * 4 - 1, '\x40')),  // one byte short
        tga(2, 0, 65535, 65535, 32, std::string(12, '\x40')),  // 65535 x 65535 in 30 bytes
        tga(2, 0, 2, 2, 32, "").substr(0, 11),               // cut in the header
        garbage,
    };
    int n = 0;
    for (const FrameName& f : FrameFiles()) {
        const std::string path = s.dir / f.path;
        std::remove(path.c_str());
        if (n % (bad.size() + 1) == bad.size()) {
            mkdir(path.c_str(), 0755);  // a folder in place of the file
        } else {
            WriteFile(path, bad[n % (bad.size() + 1)]);
        }
        ++n;
    }
    const uint32_t ticks = 120;
    Outcome o = s.Run(ticks, "20 down D\n60 up D\n", 30);
    ExpectCleanExit(o, ticks);
    EXPECT_EQ(o.log, CleanLog());
    for (uint32_t tick : {30u, 60u, 90u, 120u}) {
        for (int obj = 0; obj < 3; ++obj) EXPECT_EQ(MiddleOf(o, tick, obj), kWhite) << "tick " << tick << " obj " << obj;
    }
}

// The test image is loaded and never shown: whatever is in its place, the run is the same.
TEST(BadData, TestImageMissingOrBrokenChangesNothing) {
    const std::string png = ReadFile(std::string(STAGE_SOURCE_DIR) + "/assets/PNG9/hk01_01.png");
    ASSERT_GT(png.size(), 64u);
    std::mt19937 rng(9);
    std::string garbage;
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>(rng());
    std::string flipped = png;
    for (size_t i = 40; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    struct Row {
        const char* what;
        const char* content;  // null: missing; "dir": a folder
        std::string bytes;
    };
    const Row rows[] = {
        {"missing", nullptr, ""},
        {"a folder", "dir", ""},
        {"empty", "", ""},
        {"cut in half", "", png.substr(0, png.size() / 2)},
        {"signature only", "", png.substr(0, 8)},
        {"bytes flipped", "", flipped},
        {"random bytes", "", garbage},
        {"a huge size in its header", "", png.substr(0, 16) + std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8) + png.substr(24)},
    };
    for (const Row& row : rows) {
        Stage s;
        const std::string path = s.dir / "PNG9/hk01_01.png";
        std::remove(path.c_str());
        if (row.content != nullptr && std::string(row.content) == "dir") mkdir(path.c_str(), 0755);
        else if (row.content != nullptr) WriteFile(path, row.bytes);
        Outcome o = s.Run(5);
        ExpectCleanExit(o, 5);
        EXPECT_EQ(o.log, CleanLog()) << row.what;
    }
}

// --- Scripts ---

struct ScriptRow {
    const char* what;
    std::string idle;        // the idle script (slot 0), which every character starts in
    int invalid;             // error lines expected over the run
    int noWait;
    int outOfRange;
    std::function<void(const Outcome&)> check;  // more, on the trace
};

const char kGarbage[] = "\x7f\xfe\0\x01,\xff\x80-9\r\r\n\x1b,,5\n\xff\xff\xff";

// Every character runs the idle script from tick 1; the walk and turn scripts are the program's.
TEST(HostileScripts, EachRunsOnAndLogsWhatItShould) {
    const int T = 40;
    const std::vector<ScriptRow> rows = {
        {"empty file: 128 zero steps, then past the end", "", 3 * 128, 0, 3 * T, nullptr},
        {"never waits (jumps back to itself)", "115,-1\n", 0, 3, 0, nullptr},
        {"never waits (switches to itself)", "103,0\n104,0\n", 0, 3, 0, nullptr},
        {"jump past step 127", "115,500\n", 0, 0, 3 * T, nullptr},
        {"jump before step 0", "115,-9\n", 0, 0, 3 * T, nullptr},
        {"switch to slot 99", "103,0\n104,99\n", 0, 0, 3 * T, nullptr},
        {"switch to slot -1", "103,0\n104,-1\n", 0, 0, 3 * T, nullptr},
        {"switch to a negative entry", "103,-7\n104,0\n", 0, 0, 3 * T, nullptr},
        {"switch to the largest slot", "104,2147483647\n", 0, 0, 3 * T, nullptr},
        {"registers 64 to 99", "150,7\n164,1\n199,-3\n264,5\n399,2\n101,1000\n", 3 * 4, 0, 0,
         [](const Outcome& o) {
             const TraceRow* r = Row(o, 1, 0);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->r[50], 7);
             EXPECT_EQ(r->r[63], 0);
             EXPECT_EQ(r->r[reg::posX], 100);  // 164 and 264 are not speedX
         }},
        {"sums past 32 bits wrap", "211,2147483647\n211,2147483647\n211,2147483647\n101,1000\n", 0, 0, 0,
         [](const Outcome& o) {
             const TraceRow* r = Row(o, 1, 0);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->r[reg::posX], static_cast<int32_t>(100u + 3u * 2147483647u));
         }},
        {"numbers past 32 bits in the file wrap", "4294967398,4294967298\n101,1000\n", 0, 0, 0,
         [](const Outcome& o) {
             const TraceRow* r = Row(o, 1, 0);  // 2^32 + 102 sets frame to 2^32 + 2
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->r[reg::frame], 2);
         }},
        // A NUL ends the first line's text, the second has code -21 (ESC is 27 - 48), the third
        // no comma: all invalid, like the zero steps after them.
        {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), 3 * 128, 0, 3 * T, nullptr},
    };
    for (const ScriptRow& row : rows) {
        SCOPED_TRACE(row.what);
        Stage s;
        s.Script("scr_idle.txt", row.idle);
        Outcome o = s.Run(T);
        ExpectCleanExit(o, T);
        ASSERT_GE(o.log.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(o.log.begin(), o.log.begin() + 5), LogHeader());
        EXPECT_EQ(o.log[5], LogLine(kLogAllLoaded));
        EXPECT_EQ(o.log.back(), kEnd);
        const int errors = static_cast<int>(o.log.size()) - 7;
        EXPECT_EQ(Count(o.log, kInvalid) + Count(o.log, kNoWait) + Count(o.log, kOutOfRange), errors)
            << "only the error lines between start and end";
        EXPECT_EQ(Count(o.log, kInvalid), row.invalid);
        EXPECT_EQ(Count(o.log, kNoWait), row.noWait);
        EXPECT_EQ(Count(o.log, kOutOfRange), row.outOfRange);
        if (row.check) row.check(o);
    }
}

// Whatever the idle script does, the controls still switch a character to the walk script.
TEST(HostileScripts, ControlsStillForceTheWalkScript) {
    for (const char* idle : {"115,-1\n", "115,500\n", "103,0\n104,99\n", "103,-7\n104,0\n"}) {
        SCOPED_TRACE(idle);
        Stage s;
        s.Script("scr_idle.txt", idle);
        Outcome o = s.Run(60, "10 down D\n");
        ExpectCleanExit(o, 60);
        const TraceRow* before = Row(o, 9, 0);
        const TraceRow* after = Row(o, 60, 0);
        ASSERT_TRUE(before != nullptr && after != nullptr);
        EXPECT_EQ(after->r[reg::script], 2);
        EXPECT_GT(after->r[reg::posX], before->r[reg::posX]) << "character 0 walks right";
    }
}

// Random bytes in all three script files, with keys pressed: every line after the outcome is an
// error line, and the run ends normally.
TEST(HostileScripts, RandomBytesInEveryScriptFile) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 4; ++round) {
        Stage s;
        for (const char* name : {"scr_idle.txt", "scr_walk.txt", "scr_turn.txt"}) {
            std::string bytes(rng() % 3000, '\0');
            for (char& c : bytes) c = static_cast<char>(rng());
            s.Script(name, bytes);
        }
        Outcome o = s.Run(60, "5 down D\n30 up D\n31 down A\n40 down D\n50 up A\n55 up D\n"
                              "20 down Left\n45 up Left\n33 down L\n34 up L\n");
        ExpectCleanExit(o, 60);
        ASSERT_GE(o.log.size(), 7u);
        EXPECT_EQ(o.log.back(), kEnd);
        const int errors = static_cast<int>(o.log.size()) - 7;
        EXPECT_EQ(Count(o.log, kInvalid) + Count(o.log, kNoWait) + Count(o.log, kOutOfRange), errors);
    }
}

// Scripts that never wait: each character's first call runs to the step bound, logs it once
// and stalls the character, which then stands (moved by its speeds only) and logs nothing more
// until a key forces a script on it. Character 0 is forced to walk at tick 20 and walks; D's
// release at tick 40 forces the looping idle script on it again, which stalls it again.
TEST(HostileScripts, LoopsWithoutAWaitStallUntilAKeyForcesAScript) {
    struct Loop {
        const char* what;
        std::string idle;
        int invalidPerCall;  // invalid steps a call runs before it stalls
    };
    const Loop rows[] = {
        {"valid loop without a wait", "200,1\n115,-1\n", 0},
        {"loop of invalid steps", "0,0\n4,0\n", static_cast<int>(STEP_BOUND)},
        {"switch to itself", "103,0\n104,0\n", 0},
    };
    const uint32_t T = 60;
    for (const Loop& row : rows) {
        SCOPED_TRACE(row.what);
        Stage s;
        s.Script("scr_idle.txt", row.idle);
        Outcome o = s.Run(T, "20 down D\n40 up D\n");
        ExpectCleanExit(o, T);
        const int stalls = 3 + 1;
        EXPECT_EQ(Count(o.log, kNoWait), stalls);
        EXPECT_EQ(Count(o.log, kInvalid), stalls * row.invalidPerCall);
        EXPECT_EQ(static_cast<int>(o.log.size()), 7 + stalls * (row.invalidPerCall + 1));
        EXPECT_EQ(o.log.back(), kEnd);
        // Stalled characters stand still, every register as the stall left it.
        for (int obj = 1; obj < 3; ++obj) {
            const TraceRow* first = Row(o, 1, obj);
            const TraceRow* last = Row(o, T, obj);
            ASSERT_TRUE(first != nullptr && last != nullptr);
            for (int n = 0; n < 64; ++n) EXPECT_EQ(last->r[n], first->r[n]) << obj << " " << n;
        }
        const TraceRow* before = Row(o, 19, 0);
        const TraceRow* walking = Row(o, 40, 0);
        const TraceRow* after = Row(o, T, 0);
        ASSERT_TRUE(before != nullptr && walking != nullptr && after != nullptr);
        EXPECT_EQ(walking->r[reg::script], 2);
        EXPECT_GT(walking->r[reg::posX], before->r[reg::posX]) << "character 0 walks right";
        EXPECT_EQ(after->r[reg::script], 0);
    }
}

// --- Frames past the table ---

TEST(HostileScripts, FramesPastTheTableDrawWhite) {
    Stage s;
    s.Script("scr_idle.txt", "102,2048\n101,5\n102,-1\n101,5\n102,2147483647\n101,5\n102,3\n101,5\n103,0\n104,0\n");
    Outcome o = s.Run(20, "", 5);
    ExpectCleanExit(o, 20);
    EXPECT_EQ(o.log, CleanLog());
    for (uint32_t tick : {5u, 10u, 15u}) {
        for (int obj = 0; obj < 3; ++obj) EXPECT_EQ(MiddleOf(o, tick, obj), kWhite) << "tick " << tick;
    }
    // Frame 3 is a real frame: the middle of the figure is not white.
    EXPECT_NE(MiddleOf(o, 20, 0), kWhite);
}

// --- The log ---

// debug.log cannot be created: the program runs on without a log, invalid steps and all.
TEST(UnwritableLog, DebugLogIsAFolder) {
    Stage s;
    s.Script("scr_idle.txt", "0,0\n101,2\n103,0\n104,0\n");
    mkdir((s.dir / "debug.log").c_str(), 0755);
    Outcome o = s.Run(30);
    ExpectCleanExit(o, 30);
    struct stat st;
    ASSERT_EQ(stat((s.dir / "debug.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The run folder is read-only for the program (as nobody when the test runs as root).
TEST(UnwritableLog, RunFolderIsReadOnly) {
    Stage s;
    s.Script("scr_idle.txt", "0,0\n101,2\n103,0\n104,0\n");
    chmod(s.dir.path().c_str(), 0555);
    Outcome o = s.Run(30, "", 0, CanDropPrivileges());
    chmod(s.dir.path().c_str(), 0777);
    ExpectCleanExit(o, 30);
    EXPECT_NE(access((s.dir / "debug.log").c_str(), F_OK), 0) << "no log could be made";
}

// --- Key codes past the tables ---

// Key messages with codes above 255 posted to the running program change nothing: no character
// walks, Alt with 256 + F4 does not close the window, and the run ends on Escape as usual.
TEST(KeyCodes, AboveTwoFiftyFiveThroughTheMessageQueueChangeNothing) {
    TempDir dir;
    CopyAssets(dir.path());
    EXPECT_EQ(RunForkedCheck([&]() -> std::string {
        if (chdir(dir.path().c_str()) != 0) return "cannot enter the folder";
        static unsigned lastIndex = 0;
        HeadlessSetPresentHook(
            [](unsigned index, unsigned, void*) {
                lastIndex = index;
                if (index >= 1 && index <= 20) {
                    const uintptr_t codes[] = {256, 256 + 'D', 256 + 'A', 256 + VK_LEFT, 256 + 'L',
                                               256 + VK_F4, 256 + VK_ESCAPE, 0xFFFF, 0x10044,
                                               ~uintptr_t(0)};
                    const unsigned messages[] = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP};
                    for (unsigned m : messages) {
                        for (uintptr_t c : codes) HeadlessPost(m, c, 1 | (LPARAM(KF_ALTDOWN) << 16));
                    }
                }
                if (index == 40) HeadlessPost(WM_KEYDOWN, VK_ESCAPE, 1);
            },
            nullptr);
        char commandLine[] = "";
        const int result = WinMain(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), nullptr, commandLine,
                                   SW_SHOWNORMAL);
        if (result != 0) return "WinMain returned " + std::to_string(result);
        if (lastIndex != 40) return "the run ended at present " + std::to_string(lastIndex) + ", not 40";
        if (CurrentActors().OBJ[0].r[reg::posX] != 100 || CurrentActors().OBJ[1].r[reg::posX] != 250 || CurrentActors().OBJ[2].r[reg::posX] != 150)
            return "a character moved";
        for (int code = 0; code < 256; ++code) {
            if (CurrentKeys().key[code] != 0) return "key " + std::to_string(code) + " is down";
        }
        return ReadLines(dir / "debug.log") == CleanLog() ? "" : "the log is not the clean one";
    }), "");
}

// The recorder's own timeline takes key codes 1 to 254 only and names a bad line.
TEST(KeyCodes, RecorderRefusesCodesPastTheTable) {
    for (const char* line : {"1 down vk:256", "1 down vk:999999999999", "1 up vk:0", "1 down vk:-1"}) {
        Stage s;
        WriteFile(s.out / "keys.txt", std::string("# storm\n") + line + "\n");
        RecordRun r =
            RunRecord(s.dir.path(), {"--dir", s.dir.path(), "--ticks", "5", "--keys", s.out / "keys.txt"});
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("keys.txt:2:"), std::string::npos) << line << ": " << r.err;
    }
}

}  // namespace
