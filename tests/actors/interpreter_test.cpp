// The script interpreter: order of effects inside a step, waits, speeds and nudges, jumps and
// script switches, and what it does with steps it cannot carry out.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "actors/interpreter.h"
#include "diag/messages.h"
#include "fixture.h"

namespace {

// Runs small scripts through AdvanceScript, one call per tick, and compares the record's registers
// and the lines in debug.log with worked-out values. A table covers single effects and error
// paths; the tests after it follow longer runs, ForceScript, the starting records and stalls. They
// share the current scripts, characters and stalls, so a script has to be put in its OSC slot
// before the first tick. The expected log lines are built with LogLine, which keeps the counts in
// step with the message texts.
const std::string kInvalid = LogLine(kErrInvalidAction);
const std::string kRange = LogLine(kErrStepOutOfRange);
const std::string kNoWait = LogLine(kErrNoWait);

using Steps = std::vector<std::pair<int, int>>;
using Regs = std::vector<std::pair<int, int32_t>>;

// One table row. Only the registers listed in after are compared, so a row has to name each
// register it cares about; the three error counts are checked in every row.
struct Case {
    const char* name;
    Steps script0;  // OSC slot 0; the character starts there at step 0
    Regs before;    // registers changed from the starting record before the first tick
    int ticks;
    Regs after;     // registers expected after the last tick
    int invalid;    // error lines expected
    int range;
    // Defaults to 0 so that only rows that reach the step bound need to give it.
    int noWait = 0;
};

// A tick runs steps until the wait is above 0, then makes one waiting pass that applies the speeds
// and takes 1 off the wait. With 105,2 then 101,5, posX goes from 100 to 102 at the step and gains
// 2 in each of five passes: 112, with the wait at 0. Tick 6 goes on with the next step. In the
// rows about the 8192 bound, 8192 = 3 * 2730 + 2, so the first two steps of a three-step loop run
// 2731 times each and the third 2730 times.
const Case kCases[] = {
    {"invalid nudgeX code still moves by operand x facing",
     {{7, 5}, {101, 9}}, {}, 1, {{reg::posX, 105}, {reg::nudgeX, 0}, {reg::wait, 8}}, 1, 0},
    {"... facing left", {{7, 5}, {101, 9}}, {{reg::facing, -1}}, 1, {{reg::posX, 95}}, 1, 0},
    {"invalid speedY code moves up by operand", {{6, 5}, {101, 9}}, {}, 1,
     {{reg::posY, 49}, {reg::speedY, 0}}, 1, 0},
    {"code 4 jumps to entry of the current script",
     {{103, 3}, {4, 99}, {102, 50}, {102, 7}, {101, 5}}, {}, 1,
     {{reg::frame, 7}, {reg::script, 0}, {reg::step, 5}, {reg::wait, 4}}, 1, 0},
    {"404 jumps to entry too", {{103, 3}, {404, 0}, {102, 50}, {102, 7}, {101, 5}}, {}, 1,
     {{reg::frame, 7}, {reg::step, 5}}, 1, 0},
    {"405 moves by its operand, writes nothing", {{405, 3}, {101, 1}}, {}, 1,
     {{reg::posX, 103}, {reg::speedX, 0}}, 1, 0},
    {"negative code: no side effect", {{-105, 5}, {-4, 0}, {-200, 1}, {101, 1}}, {}, 1,
     {{reg::posX, 100}, {reg::speedX, 0}, {reg::step, 4}}, 3, 0},
    {"registers 64 to 99 are never written", {{164, 5}, {299, 7}, {370, 1}, {101, 1}}, {}, 1,
     {{reg::step, 4}}, 3, 0},
    {"305 lowers speedX and still moves forward", {{305, 2}, {101, 1}}, {{reg::facing, -1}}, 1,
     {{reg::speedX, -2}, {reg::posX, 98 + 2}}, 0, 0},
    {"105 moves at the step and in the waiting pass", {{105, 3}, {101, 1}}, {}, 1,
     {{reg::posX, 106}}, 0, 0},
    {"speedX left: toward smaller x", {{105, 3}, {101, 1}}, {{reg::facing, -1}}, 1,
     {{reg::posX, 94}}, 0, 0},
    {"speedY: up the screen", {{106, 4}, {101, 2}}, {}, 2, {{reg::posY, 54 - 4 - 4 - 4}}, 0, 0},
    {"nudges move once, speeds every tick", {{107, 5}, {108, 6}, {105, 1}, {101, 3}}, {}, 3,
     {{reg::posX, 100 + 5 + 1 + 3}, {reg::posY, 48}, {reg::nudgeX, 5}, {reg::nudgeY, 6}}, 0, 0},
    {"105,2 then 101,5: 12 by the end of tick t+4", {{105, 2}, {101, 5}, {102, 9}, {101, 50}}, {},
     5, {{reg::posX, 112}, {reg::frame, 1}, {reg::wait, 0}}, 0, 0},
    {"... and the next step runs in tick t+5", {{105, 2}, {101, 5}, {102, 9}, {101, 50}}, {}, 6,
     {{reg::posX, 114}, {reg::frame, 9}, {reg::wait, 49}}, 0, 0},
    {"facing changed mid-call turns later moves and the waiting pass",
     {{105, 2}, {113, -1}, {107, 3}, {101, 1}}, {}, 1, {{reg::posX, 100 + 2 - 3 - 2}}, 0, 0},
    {"115,10 continues at step 11",
     {{115, 10}, {101, 50}, {101, 50}, {101, 50}, {101, 50}, {101, 50}, {101, 50}, {101, 50},
      {101, 50}, {101, 50}, {101, 50}, {102, 5}, {101, 2}},
     {}, 1, {{reg::frame, 5}, {reg::step, 13}, {reg::wait, 1}}, 0, 0},
    {"adding to step jumps ahead, subtracting jumps back",
     {{215, 3}, {200, 1}, {200, 10}, {101, 1}, {200, 100}, {315, 4}}, {}, 1,
     {{0, 110}, {reg::step, 4}, {reg::wait, 0}}, 0, 0},
    {"204,1 moves to the next slot at entry", {{103, 1}, {204, 1}}, {}, 1,
     {{reg::script, 1}, {reg::frame, 6}, {reg::step, 3}}, 0, 0},
    {"wait 0 or below does not pause",
     {{102, 3}, {101, 0}, {102, 4}, {101, -5}, {102, 5}, {101, 2}}, {}, 1,
     {{reg::frame, 5}, {reg::wait, 1}}, 0, 0},
    {"unfilled steps log one line each, then run off the end",
     {{102, 4}}, {}, 1, {{reg::frame, 4}, {reg::step, 128}, {reg::wait, 0}}, 127, 1},
    {"off the end: no more steps, speeds still apply, once per tick", {{105, 1}}, {}, 3,
     {{reg::step, 128}, {reg::posX, 100 + 1 + 1 + 1 + 1}}, 127, 3},
    {"a script outside the table", {}, {{reg::script, 64}, {reg::speedY, 2}}, 2,
     {{reg::script, 64}, {reg::step, 0}, {reg::posY, 50}}, 0, 2},
    {"a negative script", {}, {{reg::script, -1}}, 1, {{reg::step, 0}}, 0, 1},
    {"switching to a script outside the table", {{103, 0}, {104, 70}}, {}, 1,
     {{reg::script, 70}, {reg::step, 0}}, 0, 1},
    {"a negative entry", {{103, -1}, {204, 0}}, {}, 1, {{reg::step, -1}, {reg::script, 0}}, 0, 1},
    {"a negative wait is left as it is when the run stops early", {{101, -3}, {115, 200}}, {}, 2,
     {{reg::wait, -3}, {reg::step, 201}}, 0, 2},
    {"a loop without a wait stops after 8192 steps and stalls: later calls only wait",
     {{200, 1}, {115, -1}, {101, 50}}, {{reg::speedX, 1}}, 3,
     {{0, 4096}, {reg::step, 0}, {reg::wait, 0}, {reg::posX, 103}}, 0, 0, 1},
    {"a stalled loop of invalid steps logs its 8192 steps once, then nothing",
     {{0, 0}, {215, -2}}, {}, 3, {{reg::step, 0}}, 4096, 0, 1},
    {"a positive wait left by the 8192nd step is an ordinary wait",
     {{200, 1}, {201, 1}, {115, -1}}, {{reg::wait, 1 - 2731}, {reg::speedX, 1}}, 1,
     {{0, 2731}, {reg::wait, 0}, {reg::step, 2}, {reg::posX, 101}}, 0, 0, 0},
    {"... and one step short of it stalls",
     {{200, 1}, {201, 1}, {115, -1}}, {{reg::wait, -2731}, {reg::speedX, 1}}, 2,
     {{0, 2731}, {reg::wait, 0}, {reg::step, 2}, {reg::posX, 102}}, 0, 0, 1},
    {"sums wrap modulo 2^32", {{200, INT32_MAX}, {200, 2}, {209, INT32_MIN}, {309, 1}, {101, 1}},
     {}, 1, {{0, INT32_MIN + 1}, {9, INT32_MAX}}, 0, 0},
    {"moves wrap modulo 2^32", {{107, INT32_MIN}, {108, INT32_MIN}, {105, 3}, {101, 1}},
     {{reg::facing, -1}, {reg::posY, 0}}, 1, {{reg::posX, 100 + INT32_MIN - 6}, {reg::posY, INT32_MIN}}, 0, 0},
    {"speed times facing wraps", {{105, INT32_MAX}, {101, 1}}, {{reg::facing, 2}, {reg::posX, 0}},
     1, {{reg::posX, -4}}, 0, 0},
    {"entry - 1 and step + 1 wrap", {{103, INT32_MIN}, {104, 0}}, {}, 1,
     {{reg::step, INT32_MIN}}, 0, 1},
};

}  // namespace

TEST_F(ActorsTest, InterpreterCases) {
    // The target of the row that switches to the next slot. Its entry of 1 skips step 0, so frame
    // 50 is never set: frame 6 and the wait follow, and step ends at 3. The loop below replaces
    // slot 0 only, so this script stays in place for all rows.
    CurrentScripts().OSC[1] = MakeScript({{102, 50}, {102, 6}, {101, 9}});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The log is appended to across rows, so without this the counts would include the errors
        // of earlier rows.
        std::remove("debug.log");
        // A stall left by one row would keep the next row's script from running if its record were
        // taken for the same one.
        ClearStalls();
        CurrentScripts().OSC[0] = MakeScript(c.script0);
        WinObject o = StartRecord();
        for (auto [n, v] : c.before) o.r[n] = v;
        for (int t = 0; t < c.ticks; ++t) AdvanceScript(&o);
        for (auto [n, v] : c.after) EXPECT_EQ(o.r[n], v) << "register " << n;
        EXPECT_EQ(CountLog(kInvalid), c.invalid);
        EXPECT_EQ(CountLog(kRange), c.range);
        EXPECT_EQ(CountLog(kNoWait), c.noWait);
        // The total shows that nothing besides the three expected messages was logged.
        EXPECT_EQ(LogLines().size(), size_t(c.invalid + c.range + c.noWait));
    }
}

// Only registers a step names, or moves, or the run itself uses may change.
TEST_F(ActorsTest, StepsOnRegisters64To99ChangeNothingElse) {
    // Set, add and subtract codes aimed at registers 64 to 99, then a wait of 1 to end the run.
    CurrentScripts().OSC[0] = MakeScript({{164, 5}, {199, 7}, {270, 1}, {399, 1}, {101, 1}});
    WinObject o = StartRecord();
    WinObject before = o;
    AdvanceScript(&o);
    for (int n = 0; n < 64; ++n) {
        // The run itself moves step. The wait needs no exception: 101,1 sets it to 1 and the
        // waiting pass of the same tick takes it back to 0, its starting value.
        if (n == reg::step) continue;
        EXPECT_EQ(o.r[n], before.r[n]) << n;
    }
    EXPECT_EQ(o.r[reg::step], 5);
}

TEST_F(ActorsTest, DefaultScriptWorkedExampleTickByTick) {
    CurrentScripts().OSC[0] = s_def;
    WinObject o = StartRecord();
    // 181 ticks are three full cycles of 60 and the first tick of a fourth, so the jump back to
    // the start is checked three times.
    for (int tick = 1; tick <= 181; ++tick) {
        AdvanceScript(&o);
        int inCycle = (tick - 1) % 60;  // 0..59
        int frame = inCycle < 30 ? 1 : 2;
        // The wait is read after the waiting pass, so 101,30 shows as 29 in its first tick. Tick
        // 30 gives 0, and tick 31 gives frame 2 with 29 again.
        int wait = 29 - inCycle % 30;
        ASSERT_EQ(o.r[reg::frame], frame) << tick;
        ASSERT_EQ(o.r[reg::wait], wait) << tick;
        ASSERT_EQ(o.r[reg::script], 0) << tick;
    }
    // Tick 181 ran steps 4, 5 and then 0, 1 again.
    EXPECT_EQ(o.r[reg::step], 2);
    // The default script sets no speed and no nudge, so the character stays where it started.
    EXPECT_EQ(o.r[reg::posX], 100);
    EXPECT_EQ(ReadFile("debug.log"), "");
}

TEST_F(ActorsTest, DefaultScriptInAnotherSlotHandsOverToSlotZero) {
    CurrentScripts().OSC[0] = MakeScript({{102, 9}, {101, 100}});
    CurrentScripts().OSC[2] = s_def;
    WinObject o = StartRecord();
    ForceScript(&o, 2);
    for (int tick = 1; tick <= 60; ++tick) AdvanceScript(&o);
    EXPECT_EQ(o.r[reg::frame], 2);
    // Tick 61 runs 103,0 and 104,0, which switch to slot 0 at step 0. The run goes on there in the
    // same tick: frame 9 is set, and the wait of 100 is already down to 99.
    AdvanceScript(&o);
    EXPECT_EQ(o.r[reg::script], 0);
    EXPECT_EQ(o.r[reg::frame], 9);
    EXPECT_EQ(o.r[reg::wait], 99);
}

TEST_F(ActorsTest, WaitShowsTheFrameForExactlyThatManyTicks) {
    CurrentScripts().OSC[0] = MakeScript({{102, 3}, {101, 1}, {102, 4}, {101, 2}, {102, 5}, {101, 3}, {102, 6},
                         {101, 100}});
    WinObject o = StartRecord();
    // One entry per tick: frame 3 once, 4 twice, 5 three times, then 6, which its wait of 100
    // holds past the end of the list.
    const int frames[] = {3, 4, 4, 5, 5, 5, 6, 6};
    for (int f : frames) {
        AdvanceScript(&o);
        EXPECT_EQ(o.r[reg::frame], f);
    }
}

TEST_F(ActorsTest, ForceScriptDuringAWaitRunsTheNewScriptAtOnce) {
    CurrentScripts().OSC[0] = MakeScript({{105, 2}, {102, 3}, {101, 30}});
    CurrentScripts().OSC[2] = MakeScript({{102, 8}, {103, 7}, {101, 10}});
    WinObject o = StartRecord();
    // An entry other than 0 shows that ForceScript starts at step 0 and does not use entry, unlike
    // a switch made by a script step.
    o.r[reg::entry] = 5;
    AdvanceScript(&o);
    AdvanceScript(&o);
    // Two waiting passes have run: 30, 29, 28.
    EXPECT_EQ(o.r[reg::wait], 28);
    ForceScript(&o, 2);
    WinObject forced = o;
    EXPECT_EQ(forced.r[reg::script], 2);
    EXPECT_EQ(forced.r[reg::step], 0);
    EXPECT_EQ(forced.r[reg::wait], 0);
    AdvanceScript(&o);
    EXPECT_EQ(o.r[reg::frame], 8);
    EXPECT_EQ(o.r[reg::wait], 9);
    // 2 at the step 105,2 and 2 in each of the three waiting passes give 108.
    EXPECT_EQ(o.r[reg::posX], 100 + 2 + 2 * 3);  // the speed set under script 0 carries on
    EXPECT_EQ(o.r[reg::entry], 7);
}

TEST_F(ActorsTest, ForceScriptChangesOnlyScriptStepAndWait) {
    WinObject o = StartRecord();
    // A different value in each register, none of them 0, makes a cleared or swapped register show
    // up.
    for (int n = 0; n < 64; ++n) o.r[n] = 1000 + n;
    WinObject before = o;
    // A script number outside the table is stored as it is; the range error comes only when
    // AdvanceScript runs.
    ForceScript(&o, -7);
    for (int n = 0; n < 64; ++n) {
        int32_t want = n == reg::script ? -7 : n == reg::step || n == reg::wait ? 0 : before.r[n];
        EXPECT_EQ(o.r[n], want) << n;
    }
}

TEST_F(ActorsTest, PlaceCharactersFillsThreeSlotsOnly) {
    PlaceCharacters();
    const int32_t pos[3][2] = {{100, 54}, {250, 182}, {150, 310}};
    for (int i = 0; i < 3; ++i) {
        // The three records differ from StartRecord, and from each other, only in posX and posY.
        WinObject want = StartRecord();
        want.r[reg::posX] = pos[i][0];
        want.r[reg::posY] = pos[i][1];
        for (int n = 0; n < 64; ++n) EXPECT_EQ(CurrentActors().OBJ[i].r[n], want.r[n]) << i << " " << n;
    }
    for (int i = 3; i < OBJ_SLOTS; ++i)
        for (int n = 0; n < 64; ++n) EXPECT_EQ(CurrentActors().OBJ[i].r[n], 0);
    EXPECT_EQ(TEMP_OC, 3);
}

// A script that never waits costs one bounded call, logged once; the character then stands
// stalled, moved by its speeds, until ForceScript gives it a script again, which runs at once.
TEST_F(ActorsTest, ScriptSwitchingToItselfWithoutAWaitStallsUntilForced) {
    // The first three steps form the loop, as 104,0 returns to step 0 of the same slot. The step
    // 105,1 is never reached, so the speed stays 0.
    CurrentScripts().OSC[0] = MakeScript({{103, 0}, {200, 1}, {104, 0}, {105, 1}});
    CurrentScripts().OSC[2] = MakeScript({{102, 9}, {101, 5}});
    WinObject o = StartRecord();
    AdvanceScript(&o);
    // The add is the second of three steps, so it runs at steps 2, 5, 8 and so on. With a bound of
    // 8192 that is 8193 / 3 = 2731 times, and the run stops with step at 8192 % 3 = 2.
    EXPECT_EQ(o.r[0], (STEP_BOUND + 1) / 3);
    EXPECT_EQ(o.r[reg::step], static_cast<int32_t>(STEP_BOUND % 3));
    EXPECT_TRUE(IsStalled(&o));
    const WinObject stalled = o;
    for (int t = 0; t < 10; ++t) AdvanceScript(&o);
    // With both speeds 0 a stalled call changes no register at all; in particular the wait does
    // not sink below 0.
    for (int n = 0; n < 64; ++n) EXPECT_EQ(o.r[n], stalled.r[n]) << n;
    EXPECT_EQ(CountLog(kNoWait), 1);
    EXPECT_EQ(LogLines().size(), 1u);

    ForceScript(&o, 2);
    EXPECT_FALSE(IsStalled(&o));
    AdvanceScript(&o);
    EXPECT_EQ(o.r[reg::frame], 9);
    EXPECT_EQ(o.r[reg::wait], 4);
    // Also clears the wait of 4 that script 2 left, so the loop runs in the very next call.
    ForceScript(&o, 0);
    AdvanceScript(&o);
    EXPECT_EQ(CountLog(kNoWait), 2);  // the loop, given again, stalls again
}

// The stall belongs to the record it was reached by: OBJ slots and records of a tool's own are
// kept apart, ClearStalls ends every stall, and a saved Stalls value restores them all.
TEST_F(ActorsTest, StallsAreKeptPerRecordAndCanBeSavedAndCleared) {
    // A one-step loop: adding -1 to step 0 gives -1, and moving on to the next step brings it back
    // to 0.
    CurrentScripts().OSC[0] = MakeScript({{215, -1}});
    CurrentScripts().OSC[2] = MakeScript({{102, 9}, {101, 5}});
    PlaceCharacters();
    // Zeroed records stand at script 0, step 0, so each of them runs the loop. There is one more
    // than the stall table has room for.
    WinObject mine[STALL_OTHERS + 1] = {};
    AdvanceScript(&CurrentActors().OBJ[1]);
    for (WinObject& m : mine) AdvanceScript(&m);
    EXPECT_FALSE(IsStalled(&CurrentActors().OBJ[0]));
    EXPECT_TRUE(IsStalled(&CurrentActors().OBJ[1]));
    // OBJ[1] stalled first, yet all STALL_OTHERS places were still free for these records: an OBJ
    // slot does not take one up.
    for (int i = 0; i < STALL_OTHERS; ++i) EXPECT_TRUE(IsStalled(&mine[i])) << i;
    // One record more than the table holds is not stalled: it runs to the bound at every call.
    EXPECT_FALSE(IsStalled(&mine[STALL_OTHERS]));
    AdvanceScript(&mine[STALL_OTHERS]);
    // One line for OBJ[1], one for each of the STALL_OTHERS + 1 records, and a second one for the
    // last record, which ran to the bound again.
    EXPECT_EQ(CountLog(kNoWait), STALL_OTHERS + 3);

    // The copy has to be taken before ClearStalls, which empties the current value.
    const Stalls saved = CurrentActors().stalls;
    ClearStalls();
    EXPECT_FALSE(IsStalled(&CurrentActors().OBJ[1]));
    EXPECT_FALSE(IsStalled(&mine[0]));
    CurrentActors().stalls = saved;
    EXPECT_TRUE(IsStalled(&CurrentActors().OBJ[1]));
    // Ends the stall of this record alone; its neighbour keeps its own.
    ForceScript(&mine[3], 2);
    EXPECT_FALSE(IsStalled(&mine[3]));
    EXPECT_TRUE(IsStalled(&mine[4]));
    // Placing the characters anew also ends the stalls of their slots, here the one restored for
    // OBJ[1].
    PlaceCharacters();
    EXPECT_FALSE(IsStalled(&CurrentActors().OBJ[1]));
}
