// The main loop on the virtual clock: first tick, the 17/17/16 cycle, catch-up after a hold-up,
// messages before ticks, the end of a run, and start-up failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "input/keys.h"
#include "diag/messages.h"
#include "support/program.h"
#include "platform/headless/headless.h"

namespace {

const uint32_t kCycle[3] = {17, 17, 16};

// The clock reading at which each tick must run. Readings come one per empty-queue pass, 1 ms
// apart; the first is start-up's (firstReading). Tick k runs at the first reading at or past its
// due time; holds[k] is a hold-up of the loop right after tick k was presented.
std::vector<uint32_t> ExpectedReadings(uint32_t firstReading, int ticks,
                                       const std::map<int, uint32_t>& holds) {
    std::vector<uint32_t> readings(ticks + 1, 0);
    uint32_t due = firstReading + 50;
    uint32_t next = firstReading + 1;
    for (int k = 1; k <= ticks; ++k) {
        uint32_t reading = next > due ? next : due;
        readings[k] = reading;
        next = reading + 1;
        auto hold = holds.find(k);
        if (hold != holds.end()) next += hold->second;
        due += kCycle[(k - 1) % 3];
    }
    return readings;
}

// Ends the run with Escape after tick `last`, holding the loop up by the given times.
PresentFn EndAfter(unsigned last, std::map<int, uint32_t> holds = {}) {
    return [last, holds](unsigned index, uint32_t, ChildRecord&) {
        auto hold = holds.find(static_cast<int>(index));
        if (hold != holds.end()) HeadlessAdvanceClock(hold->second);
        if (index == last) HeadlessKeyDown(VK_ESCAPE);
    };
}

SetupFn StartClockAt(uint32_t start) {
    return [start](ChildRecord&) { HeadlessSetClock(start); };
}

TEST(Pacing, FirstTickFiftyMsAfterStartThenSeventeenSeventeenSixteen) {
    for (uint32_t start : {0u, 12345u}) {
        SCOPED_TRACE(start);
        TempDir dir;
        const int ticks = 31;
        ChildRun run = RunProgram(dir.path(), EndAfter(ticks), StartClockAt(start));
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.record.presents, ticks + 1);
        EXPECT_EQ(run.record.clock[1], start + 50);
        for (int k = 1; k < ticks; ++k) {
            EXPECT_EQ(run.record.clock[k + 1] - run.record.clock[k], kCycle[(k - 1) % 3]) << "tick " << k;
        }
        EXPECT_EQ(run.record.clock[31] - run.record.clock[1], 500u);
    }
}

TEST(Pacing, AfterAOneSecondHoldUpTheSixtyTicksThatFellDueRunBackToBack) {
    TempDir dir;
    const int ticks = 120;
    const int heldAt = 10;
    ChildRun run = RunProgram(dir.path(), EndAfter(ticks, {{heldAt, 1000}}));
    ASSERT_EQ(run.status, 0);
    // Every tick has its own present: none is skipped or merged.
    ASSERT_EQ(run.record.presents, ticks + 1);
    std::vector<uint32_t> expected = ExpectedReadings(0, ticks, {{heldAt, 1000}});
    for (int k = 1; k <= ticks; ++k) EXPECT_EQ(run.record.clock[k], expected[k]) << "tick " << k;
    // The 60 ticks due within the held-up second follow each other on consecutive passes.
    uint32_t resumed = run.record.clock[heldAt] + 1001;
    for (int k = heldAt + 1; k <= heldAt + 60; ++k) {
        EXPECT_EQ(run.record.clock[k], resumed + (k - heldAt - 1)) << "tick " << k;
    }
    // Once caught up, ticks are back on their schedule, which never moved.
    EXPECT_EQ(run.record.clock[ticks], 50u + 50u * ((ticks - 1) / 3) + (ticks - 1) % 3 * 17u);
}

TEST(Pacing, MessagesPendingWhenATickFallsDueAreAllTakenFirst) {
    TempDir dir;
    const int codes[] = {VK_F2, VK_F3, VK_F5, VK_F6, 'Q'};
    auto onPresent = [&](unsigned index, uint32_t, ChildRecord& record) {
        if (index == 5) {
            HeadlessAdvanceClock(200);  // ticks 6 onward are overdue at once
            for (int code : codes) HeadlessKeyDown(code);
        }
        if (index == 6) {
            for (int i = 0; i < 5; ++i) record.notes[i] = CurrentKeys().key[codes[i]];
            HeadlessKeyDown(VK_ESCAPE);
        }
    };
    ChildRun run = RunProgram(dir.path(), onPresent);
    ASSERT_EQ(run.status, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(run.record.notes[i], 1) << "message " << i;
    // Message passes read no clock: tick 6 runs on the first reading after the hold-up.
    EXPECT_EQ(run.record.clock[6], ExpectedReadings(0, 6, {{5, 200}})[6]);
}

struct EndCase {
    const char* name;
    bool close;          // the close box instead of Escape
    uint32_t hold;       // ticks overdue when the end is posted
    bool keysAfter;      // more key messages queued behind the end
};

TEST(Pacing, NoTickRunsAfterEscapeOrClose) {
    const EndCase cases[] = {
        {"escape", false, 0, false},
        {"escape with ticks overdue", false, 1000, false},
        {"escape with keys behind it", false, 1000, true},
        {"close box", true, 0, false},
        {"close box with ticks overdue", true, 1000, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto onPresent = [&](unsigned index, uint32_t, ChildRecord&) {
            if (index != 7) return;
            HeadlessAdvanceClock(c.hold);
            if (c.close) HeadlessClose();
            else HeadlessKeyDown(VK_ESCAPE);
            if (c.keysAfter) HeadlessKeyDown('D');
        };
        ChildRun run = RunProgram(dir.path(), onPresent);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.record.presents, 8);
        std::vector<std::string> log = ReadLines(dir.path() + "/debug.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), LogLine(kLogEnd));
    }
}

TEST(Pacing, ClassRegistrationFailingEndsWithZeroAndNoLog) {
    for (bool oldLog : {false, true}) {
        SCOPED_TRACE(oldLog ? "an old debug.log stays as it was" : "no debug.log is made");
        TempDir dir;
        if (oldLog) WriteFile(dir.path() + "/debug.log", "an earlier run\n");
        auto takeTheClassName = [](ChildRecord&) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "WinClass";
            RegisterClassExA(&wc);
        };
        ChildRun run = RunProgram(dir.path(), {}, takeTheClassName);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.record.presents, 0);
        EXPECT_EQ(PathExists(dir.path() + "/debug.log"), oldLog);
        if (oldLog) {
            EXPECT_EQ(ReadFile(dir.path() + "/debug.log"), "an earlier run\n");
        }
    }
}

TEST(Pacing, NoWindowOrNoContextEndsWithOneAMessageAndNoLog) {
    for (bool noWindow : {true, false}) {
        SCOPED_TRACE(noWindow ? "no window" : "no OpenGL context");
        TempDir dir;
        auto fail = [noWindow](ChildRecord&) {
            if (!std::freopen("stderr.txt", "w", stderr)) return;
            HeadlessSetFailures(noWindow, !noWindow);
        };
        ChildRun run = RunProgram(dir.path(), {}, fail);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.record.presents, 0);
        EXPECT_FALSE(PathExists(dir.path() + "/debug.log"));
        std::vector<std::string> err = ReadLines(dir.path() + "/stderr.txt");
        ASSERT_EQ(err.size(), 1u);
        EXPECT_NE(err[0].find("headless"), std::string::npos) << err[0];
    }
}

}  // namespace
