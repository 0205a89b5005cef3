// The viewer's session on the headless backend: any tick shown again as the straight run had it,
// keys at earlier ticks, reloads keeping the place, Escape, placed messages, load problems.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>

#include "actors/script.h"
#include "diag/messages.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "tests/support/support.h"
#include "tools/view/session.h"

namespace {

// Each test drives this one session: it supplies key events, plays ticks forward, keeps copies of
// the registers or of the whole program state, then jumps about with Seek and compares. The state
// compared is not in the session but in the current program, which a second session in the same
// process would move too. SetUp therefore resets the session and reloads before each test, and the
// tests depend on being inside the fresh folder because they name their files by relative paths.
Session session;   // the log observer points at it for the whole process

const bool NothingHeld[256] = {};
// Indexed by virtual-key code like NothingHeld; all false until the one test that uses it fills
// it.
bool AllHeld[256];

struct Registers {
    WinObject obj[3];
    // Compares every byte of the three objects, not only their registers.
    bool operator==(const Registers& o) const { return std::memcmp(obj, o.obj, sizeof obj) == 0; }
};

Registers Now() {
    Registers r;
    std::memcpy(r.obj, CurrentActors().OBJ, sizeof r.obj);
    return r;
}

// Makes the same events for the same seed. Ticks start at 1 and rise by 1 to 25, so they are
// sorted with at most one event each. Each key alternates between Down and Up, starting with Down,
// and may still be down at the end.
std::vector<TimelineEvent> RandomKeys(uint32_t ticks, unsigned seed) {
    const int keys[] = {'A', 'D', 0x25, 0x27, 'J', 'L'};
    std::mt19937 random(seed);
    std::vector<TimelineEvent> events;
    bool down[6] = {};
    for (uint32_t t = 1; t <= ticks; t += 1 + random() % 25) {
        int k = static_cast<int>(random() % 6);
        events.push_back({t, down[k] ? EventKind::Up : EventKind::Down, keys[k], 0});
        down[k] = !down[k];
    }
    return events;
}

// Only goes forward, and stops early when PlayTick refuses, as it does at the end of a run. Tests
// that need the exact tick check it afterwards.
void PlayTo(uint32_t tick) {
    while (session.tick < tick && PlayTick(session, false)) {
    }
}

// Every test runs the program's data in a fresh folder, entered, with debug.log as a folder as
// the viewer has it.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CopyAssets(dir.path());
        ASSERT_EQ(mkdir((dir / "debug.log").c_str(), 0700), 0);
        // Must come before the program is opened and reloaded, which read their files from the
        // working directory.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // A static is set once per process, so the program is opened by the first test only and
        // later ones see the same result.
        static bool opened = OpenProgram(session);
        ASSERT_TRUE(opened);
        // Assigned in place because the observer holds the object's address. The reload then
        // brings the program to tick 0 with this folder's files.
        session = Session();
        Reload(session);
    }
    // Runs before dir is destroyed, so the process is not left standing in a removed folder.
    void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
    TempDir dir;
};

TEST_F(SessionTest, GoingBackToAnyTickShowsItAsTheStraightRunHadIt) {
    session.events = RandomKeys(400, 3);
    // The state at tick 0 goes in first, so the index in straight is the tick; 400 ticks make 401
    // entries.
    std::vector<Registers> straight = {Now()};
    while (session.tick < 400 && PlayTick(session, false)) straight.push_back(Now());
    ASSERT_EQ(straight.size(), 401u);
    // Jumps both ways, to the two ends and to the ticks on either side of 60 and 120.
    for (uint32_t t : {250u, 0u, 1u, 400u, 59u, 60u, 61u, 399u, 119u, 120u, 121u, 2u}) {
        Seek(session, t);
        EXPECT_EQ(session.tick, t);
        EXPECT_TRUE(Now() == straight[t]) << "tick " << t;
        // Going back must not shorten what has been played.
        EXPECT_EQ(session.end, 400u);
    }
    // Stepping on from a jump shows that the restored state also continues correctly, not just
    // that it looks right where it landed.
    Seek(session, 200);
    for (uint32_t t = 201; t <= 400; ++t) {
        ASSERT_TRUE(StepForward(session));
        ASSERT_TRUE(Now() == straight[t]) << "stepping to tick " << t;
    }
}

// Snapshots are copies of the whole state: a tick shown again has the whole state the straight
// run had at it (characters, stalls, key tables, the loop's clock, frames, window), not only
// the registers.
TEST_F(SessionTest, ATickShownAgainHasTheWholeStateOfTheStraightRun) {
    session.events = RandomKeys(200, 11);
    const uint32_t ticks[] = {0, 1, 59, 60, 61, 137, 200};
    std::vector<std::unique_ptr<ProgramState>> straight;
    for (uint32_t t : ticks) {
        while (session.tick < t && PlayTick(session, false)) {
        }
        ASSERT_EQ(session.tick, t);
        // A full copy on the heap, since playing on changes the current program in place.
        straight.push_back(std::make_unique<ProgramState>(*CurrentProgram()));
    }
    // From the last tick to the first, so after the first round every jump goes back.
    for (int k = static_cast<int>(std::size(ticks)) - 1; k >= 0; --k) {
        Seek(session, ticks[k]);
        EXPECT_TRUE(*CurrentProgram() == *straight[k]) << "tick " << ticks[k];
    }
    // Compares ticks 1 and 59, which must differ; a comparison that was always true would pass the
    // loop above.
    EXPECT_FALSE(*straight[1] == *straight[2]) << "the comparison sees a change of tick";
}

// The register panel shows what the tick hooks saw (session.shown), as the recorder's trace
// writes what the same hook saw: row for row, whether the tick is played on or gone back to.
TEST_F(SessionTest, RegistersEqualTheRecordersTraceTickForTick) {
    session.events = RandomKeys(900, 17);
    session.events.push_back({700, EventKind::Down, VK_ESCAPE, 0});
    std::stable_sort(session.events.begin(), session.events.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.tick < b.tick; });
    std::string error;
    ASSERT_TRUE(WriteTimeline(dir / "keys.txt", session.events, "", error)) << error;
    RecordRun run = RunRecord(dir.path(), "--ticks 900 --keys keys.txt --trace trace.csv");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<TraceRow> rows = ReadTrace(dir / "trace.csv");
    auto sameAsTrace = [&](uint32_t t, const char* how) {
        ASSERT_EQ(session.shown.tick, t) << how;
        for (int i = 0; i < 3; ++i) {
            const TraceRow& row = rows[(t - 1) * 3 + i];
            ASSERT_EQ(row.tick, static_cast<int>(t));
            ASSERT_EQ(std::memcmp(row.r, session.shown.obj[i].r, sizeof row.r), 0)
                << how << " tick " << t << " character " << i;
        }
    };
    ASSERT_EQ(rows.size(), 699u * 3);
    while (session.tick < 900 && PlayTick(session, false)) sameAsTrace(session.tick, "played");
    EXPECT_TRUE(session.runEnded);
    ASSERT_EQ(session.end, 699u) << "Escape before tick 700 ends the run after tick 699";
    for (uint32_t t = 1; t <= session.end; t += 1 + t % 7) {
        Seek(session, t);
        sameAsTrace(t, "gone back to");
    }
}

// The viewer's replay and stage-record give the program a timeline through the same event entry:
// system keys (Alt held with a key, F10's menu key, Alt+F4's close, Alt+Space) and close events
// end alike. Each timeline is played straight and then gone back into from the snapshots, which
// must bring back the keyboard the events left (Alt held across a snapshot tick).
TEST_F(SessionTest, EachTimelineReplaysAsStageRecordRunsIt) {
    const int kAlt = VK_MENU, kLeft = 0x25, kRight = 0x27;
    struct Case {
        const char* name;
        std::vector<TimelineEvent> events;
        uint32_t end;   // the last tick the run has
    };
    const Case cases[] = {
        {"key taps", {{5, EventKind::Down, 'D', 0}, {6, EventKind::Up, 'D', 0}, {10, EventKind::Down, kLeft, 0},
                      {10, EventKind::Up, kLeft, 0}, {30, EventKind::Down, 'J', 0}, {31, EventKind::Up, 'J', 0}}, 150},
        {"Alt held with a key", {{3, EventKind::Down, 'L', 0}, {50, EventKind::Down, kAlt, 0},
                                 {65, EventKind::Down, 'D', 0}, {80, EventKind::Up, 'D', 0},
                                 {90, EventKind::Up, kAlt, 0}, {100, EventKind::Up, 'L', 0}}, 150},
        {"F10", {{3, EventKind::Down, kRight, 0}, {40, EventKind::Down, VK_F10, 0},
                 {41, EventKind::Up, VK_F10, 0}, {100, EventKind::Up, kRight, 0}}, 150},
        {"Alt+F4", {{3, EventKind::Down, 'D', 0}, {20, EventKind::Down, kAlt, 0},
                    {70, EventKind::Down, VK_F4, 0}, {71, EventKind::Up, VK_F4, 0}}, 69},
        {"Alt+Space", {{3, EventKind::Down, 'A', 0}, {55, EventKind::Down, kAlt, 0},
                       {62, EventKind::Down, VK_SPACE, 0}, {63, EventKind::Up, VK_SPACE, 0},
                       {64, EventKind::Up, kAlt, 0}, {90, EventKind::Up, 'A', 0}}, 150},
        {"close", {{3, EventKind::Down, 'J', 0}, {75, EventKind::Close, 0, 0}}, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(WriteTimeline(dir / "keys.txt", c.events, "", error)) << error;
        RecordRun run = RunRecord(dir.path(), "--ticks 150 --keys keys.txt --trace trace.csv");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<TraceRow> rows = ReadTrace(dir / "trace.csv");
        ASSERT_EQ(rows.size(), c.end * 3) << "stage-record's run ends after tick " << c.end;

        session = Session();
        session.events = c.events;
        Reload(session);
        std::vector<Registers> straight = {Now()};
        while (session.tick < 150 && PlayTick(session, false)) straight.push_back(Now());
        ASSERT_EQ(session.end, c.end) << "the viewer's run ends on the same tick";
        EXPECT_EQ(session.runEnded, c.end < 150);
        for (uint32_t t = 1; t <= c.end; ++t) {
            for (int i = 0; i < 3; ++i) {
                const TraceRow& row = rows[(t - 1) * 3 + i];
                ASSERT_EQ(std::memcmp(row.r, straight[t].obj[i].r, sizeof row.r), 0) << "tick " << t << " character " << i;
            }
        }
        for (uint32_t t : {c.end, 61u, 70u, 95u, 1u}) {
            if (t > c.end) continue;
            Seek(session, t);
            ASSERT_TRUE(Now() == straight[t]) << "tick " << t << " gone back to";
        }
    }
    // The sessions after a close go on as before: a fresh run plays.
    session = Session();
    Reload(session);
    PlayTo(5);
    EXPECT_EQ(session.tick, 5u);
}

TEST_F(SessionTest, AKeyAtAnEarlierTickDropsWhatCameAfterAndReleasesWhatIsNoLongerHeld) {
    std::fill(std::begin(AllHeld), std::end(AllHeld), true);
    PlayTo(9);
    // A key added while tick 9 is shown takes effect at tick 10, the next to be played; the Up
    // below lands on tick 101 in the same way.
    AddKeyEvent(session, EventKind::Down, 'D', NothingHeld);
    PlayTo(100);
    AddKeyEvent(session, EventKind::Up, 'D', NothingHeld);
    PlayTo(150);
    ASSERT_EQ(session.events.size(), 2u);

    struct Case {
        const bool* held;
        size_t events;   // after the cut at tick 50 and the new key
    };
    // At tick 50 the timeline has D down since tick 10, and its Up at 101 is cut. With nothing
    // held, an Up for D is added at 51 before A, making 3 events; with everything held, D stays
    // down and only A is added, making 2.
    for (Case c : {Case{NothingHeld, 3}, Case{AllHeld, 2}}) {
        Seek(session, 150);
        // Brings the list back to two events for the second round. The second of them is then the
        // Up at tick 51 instead of 101, but both lie after tick 50 and are cut.
        session.events.resize(2);
        session.end = 150;
        Seek(session, 50);
        AddKeyEvent(session, EventKind::Down, 'A', c.held);
        EXPECT_EQ(session.end, 50u);
        ASSERT_EQ(session.events.size(), c.events);
        EXPECT_EQ(session.events[0].tick, 10u);
        EXPECT_EQ(session.events.back().tick, 51u);
        EXPECT_EQ(session.events.back().vk, 'A');
        if (c.events == 3) {
            EXPECT_EQ(session.events[1].tick, 51u);
            EXPECT_EQ(session.events[1].kind, EventKind::Up);
            EXPECT_EQ(session.events[1].vk, 'D');
        }
        ASSERT_TRUE(StepForward(session));
        EXPECT_EQ(session.end, 51u);
        PlayTo(150);
    }
}

TEST_F(SessionTest, AReloadKeepsTheTickShownAndTheTicksPlayedWithTheEditInEffect) {
    session.events = RandomKeys(300, 5);
    PlayTo(300);
    Seek(session, 120);
    std::string idle = ReadFile("Scripts/scr_idle.txt");
    for (size_t at = 0; (at = idle.find("102,", at)) != std::string::npos; at += 4) {
        size_t digits = idle.find_first_not_of("0123456789", at + 4);
        // Swaps only the digits after the comma, so "102,14" becomes "102,7". The search then
        // moves 4 on, past the match it has just handled.
        idle.replace(at + 4, digits - at - 4, "7");
    }
    ASSERT_TRUE(WriteFile("Scripts/scr_idle.txt", idle));
    // The timeline is changed directly, so nothing is cut as AddKeyEvent would do. Without these
    // two keys character 2 stays in the idle script, where the edit can be seen.
    session.events.erase(std::remove_if(session.events.begin(), session.events.end(),
                                        [](const TimelineEvent& e) { return e.vk == 'J' || e.vk == 'L'; }),
                         session.events.end());
    uint32_t loads = session.loads;
    // A replay in pieces as small as can be (one tick each) ends where a whole one does.
    Reload(session, 0);
    EXPECT_TRUE(session.replaying);
    EXPECT_EQ(session.loads, loads);
    // Starts over while the first replay is unfinished. The abandoned one is never counted, so
    // loads rises by one for both calls.
    Reload(session, 0);
    int pieces = 1;
    while (!ContinueReplay(session, 0)) ++pieces;
    // The 300 ticks are replayed about one per piece; far fewer pieces would mean that a budget of
    // 0 is not kept to.
    EXPECT_GE(pieces, 290);
    EXPECT_EQ(session.loads, loads + 1);
    EXPECT_EQ(session.tick, 120u);
    EXPECT_EQ(session.end, 300u);
    EXPECT_EQ(CurrentActors().OBJ[2].r[reg::frame], 7) << "character 2 never leaves the idle script";
    EXPECT_EQ(CurrentFrames().TEMP_TL, FRAME_SLOTS) << "the frames are loaded once, into their slots";
    EXPECT_EQ(CurrentFrames().textures[FRAME_SLOTS + 1].texId, 0u);
}

TEST_F(SessionTest, EscapeEndsTheRunBeforeItsTickAndDroppingTheEndLetsItGoOn) {
    PlayTo(30);
    AddKeyEvent(session, EventKind::Down, VK_ESCAPE, NothingHeld);
    // The key lies at tick 31, so that tick is never played and 30 stays the last.
    EXPECT_FALSE(StepForward(session));
    EXPECT_TRUE(session.runEnded);
    EXPECT_EQ(session.end, 30u);
    EXPECT_EQ(session.tick, 30u);
    EXPECT_FALSE(StepForward(session));
    Seek(session, 10);
    PlayTo(40);
    // The end belongs to the timeline: going back and playing on stops at tick 30 again.
    EXPECT_EQ(session.tick, 30u);
    DropRunEnd(session);
    EXPECT_TRUE(StepForward(session));
    EXPECT_EQ(session.tick, 31u);
    EXPECT_FALSE(session.runEnded);
}

TEST_F(SessionTest, MessagesArePlacedByTickCharacterAndLineAndKeptOnce) {
    std::vector<std::string> lines = ReadLines("Scripts/scr_idle.txt");
    ASSERT_GT(lines.size(), 4u);
    lines[3] = "999,1 not an action";
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ASSERT_TRUE(WriteFile("Scripts/scr_idle.txt", text));
    Reload(session);
    PlayTo(1);
    ASSERT_EQ(session.messages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const LoggedMessage& m = session.messages[i];
        EXPECT_EQ(m.tick, 1u);
        EXPECT_EQ(m.character, i);
        EXPECT_EQ(ScriptPlace(session, m.script, m.step), "Scripts/scr_idle.txt:4");
        EXPECT_EQ(m.text + "\n", kErrInvalidAction);
    }
    // Places are printed joined with the folder as the user gave it.
    session.folder = "mydata/";
    EXPECT_EQ(ScriptPlace(session, session.messages[0].script, session.messages[0].step), "mydata/Scripts/scr_idle.txt:4");
    session.folder = ".";
    PlayTo(200);
    size_t count = session.messages.size();
    Seek(session, 3);
    Seek(session, 200);
    EXPECT_EQ(session.messages.size(), count) << "replayed ticks log their messages once";
    Reload(session);
    EXPECT_EQ(session.messages.size(), count) << "a reload logs the ticks played afresh";
    EXPECT_EQ(session.tick, 200u);
}

// Solo keeps the character in view: the walk run alone for 2,000 ticks carries character 0 off
// the screen many times over, and each time it is moved back by a whole screen, the shift said.
TEST_F(SessionTest, SoloKeepsTheWalkInViewByWholeScreens) {
    EnterSolo(session, 0, 2);
    ASSERT_TRUE(session.solo);
    for (int t = 0; t < 2000; ++t) {
        SoloTick(session, false);
        const int32_t* r = CurrentActors().OBJ[0].r;
        const int64_t x = int64_t{r[reg::posX]} + r[reg::drawOffX] + r[reg::turnOffX];
        const int64_t y = int64_t{r[reg::posY]} + r[reg::drawOffY];
        ASSERT_TRUE(x < winX && x + r[reg::drawWidth] > 0 && y < winY && y + r[reg::drawHeight] > 0)
            << "solo tick " << session.soloTicks << ": drawn at " << x << ", " << y;
    }
    // 2 px a tick to the right, less what the walk's first step takes back: many screens.
    EXPECT_GE(session.soloShiftX, 4 * winX);
    EXPECT_EQ(session.soloShiftX % winX, 0);
    EXPECT_EQ(session.soloShiftY, 0);
    LeaveSolo(session);
    EXPECT_FALSE(session.solo);
}

// A message logged at a step past its file's last line is placed as such, not as a line: the
// zero steps after the idle script's four lines log at step 4, which is no line of the file.
TEST_F(SessionTest, APlacePastTheFilesLastLineIsShownAsSuch) {
    ASSERT_TRUE(WriteFile("Scripts/scr_idle.txt", "105,0\n106,0\n102,1\n101,2\n"));
    Reload(session);
    PlayTo(3);
    ASSERT_FALSE(session.messages.empty());
    const LoggedMessage& m = session.messages[0];
    EXPECT_EQ(m.step, 4);
    EXPECT_EQ(ScriptPlace(session, m.script, m.step), "Scripts/scr_idle.txt: step 4, past its last line 4 (a zero step)");
    EXPECT_EQ(ScriptPlace(session, m.script, 3), "Scripts/scr_idle.txt:4");
    EXPECT_EQ(ScriptPlace(session, m.script, 200), "Scripts/scr_idle.txt: step 200, outside the script's steps");
}

// The script panels show each file as the loader reads it: CR LF line ends dropped (no '?' for
// the CR), a long line cut where the loader cuts it (127 bytes with its line end), no line past
// the 128th, other control bytes as '?'; a file that does not load shows no lines.
TEST_F(SessionTest, ScriptLinesShowAsTheLoaderReadsThem) {
    const std::string exact(126, '7');   // with CR LF, 128 bytes: the loader keeps the CR, not the LF
    std::string walk = "102,14\r\n101,5\r\n\r\n105,\t3\r\n" + exact + "\r\n" + std::string(200, '8') + "\r\n";
    for (int i = 0; i < 140; ++i) walk += "115,0\r\n";
    ASSERT_TRUE(WriteFile("Scripts/scr_walk.txt", walk));
    ASSERT_EQ(unlink("Scripts/scr_turn.txt"), 0);
    Reload(session);
    const ScriptText& shown = session.scripts[ScriptFileIndex(2)];
    EXPECT_TRUE(shown.loaded);
    ASSERT_EQ(shown.lines.size(), static_cast<size_t>(SCRIPT_STEPS));
    EXPECT_EQ(shown.lines[0], "102,14");
    EXPECT_EQ(shown.lines[1], "101,5");
    EXPECT_EQ(shown.lines[2], "");
    EXPECT_EQ(shown.lines[3], "105,?3");
    EXPECT_EQ(shown.lines[4], exact);
    EXPECT_EQ(shown.lines[5], std::string(127, '8'));
    // The 73 bytes cut from the line of 200 are dropped; they do not become a line of their own.
    EXPECT_EQ(shown.lines[6], "115,0");
    EXPECT_EQ(shown.lines[127], "115,0");
    for (const std::string& line : shown.lines) EXPECT_EQ(line.find('\r'), std::string::npos);
    const ScriptText& turn = session.scripts[ScriptFileIndex(3)];
    EXPECT_FALSE(turn.loaded);
    EXPECT_TRUE(turn.lines.empty());
    EXPECT_EQ(ScriptPlace(session, 3, 0), "built-in default script, line 1");
    // Reading them for the panels leaves the run's state as it is.
    const auto before = std::make_unique<ProgramState>(*CurrentProgram());
    EXPECT_EQ(ShownScript("Scripts/scr_walk.txt").lines, shown.lines);
    EXPECT_TRUE(ShownScript("Scripts/scr_turn.txt").lines.empty());
    EXPECT_TRUE(*CurrentProgram() == *before);
}

TEST_F(SessionTest, LoadProblemsNameWhatTheProgramCannotLoadAndChangeNothing) {
    EXPECT_TRUE(LoadProblems().empty());
    struct Case {
        const char* file;
        std::string bytes;   // "" removes the file
    };
    const Case cases[] = {{"Scripts/scr_turn.txt", ""},
                          {"Data/hk02_03.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x80\0\x80\0\x20\x08", 18)},
                          {"Data/hk01_13.tga", "not a picture"}};
    for (const Case& c : cases) {
        std::string saved = ReadFile(c.file);
        if (c.bytes.empty()) {
            ASSERT_EQ(unlink(c.file), 0);
        } else {
            ASSERT_TRUE(WriteFile(c.file, c.bytes));
        }
        Script before = CurrentScripts().OSC[3];
        int failures = CurrentScripts().scrLoadFail;
        std::vector<std::string> problems = LoadProblems();
        ASSERT_EQ(problems.size(), 1u) << c.file;
        EXPECT_EQ(problems[0].rfind(std::string(c.file) + ": error: ", 0), 0u) << problems[0];
        EXPECT_EQ(std::memcmp(&before, &CurrentScripts().OSC[3], sizeof before), 0);
        EXPECT_EQ(CurrentScripts().scrLoadFail, failures);
        ASSERT_TRUE(WriteFile(c.file, saved));
    }
}

// Random use of the session (steps, jumps, keys at earlier ticks, Escape, Home after the end,
// reloads): after every action the program's state equals a replay of the session's timeline
// from tick 0 without snapshots, and the ticks played stay as the actions say.
TEST_F(SessionTest, AnyUseKeepsTheStateOfAStraightReplayOfTheTimeline) {
    std::mt19937 random(13);
    const int keys[] = {'A', 'D', 0x25, 0x27, 'J', 'L'};
    bool held[256] = {};
    for (int action = 0; action < 400; ++action) {
        // Out of 100: 45 steps, 20 jumps, 23 keys, 3 Escapes, 5 returns to the start with the end
        // dropped, and 4 reloads.
        int what = static_cast<int>(random() % 100);
        if (what < 45) {
            for (int n = static_cast<int>(random() % 40); n > 0; --n) StepForward(session);
        } else if (what < 65) {
            Seek(session, session.end == 0 ? 0 : static_cast<uint32_t>(random() % (session.end + 1)));
        } else if (what < 88) {
            int k = keys[random() % 6];
            // Mirrors a keyboard, so the session is given the keys as they stand after this press
            // or release.
            held[k] = !held[k];
            uint32_t before = session.end;
            bool ended = session.runEnded && session.tick == session.end;
            uint32_t at = session.tick;
            AddKeyEvent(session, held[k] ? EventKind::Down : EventKind::Up, k, held);
            // With the end of the run on show, a key need not cut or add anything, so the two
            // checks are left out.
            if (!ended) {
                // Adding a key at tick 10 of 50 played cuts the end to 10 and puts the key at tick
                // 11.
                ASSERT_EQ(session.end, at < before ? at : before);
                ASSERT_EQ(session.events.back().tick, at + 1);
            }
        } else if (what < 91) {
            AddKeyEvent(session, EventKind::Down, VK_ESCAPE, held);
            StepForward(session);
        } else if (what < 96) {
            DropRunEnd(session);
            Seek(session, 0);
        } else {
            Reload(session);
        }
        ASSERT_TRUE(std::is_sorted(session.events.begin(), session.events.end(),
                                   [](const TimelineEvent& a, const TimelineEvent& b) { return a.tick < b.tick; }));
        ASSERT_LE(session.tick, session.end);
        // Taken before the second session seeks, since both sessions move the same current
        // program.
        Registers shown = Now();
        Session straight = session;
        // Keeps only the first snapshot, so the seek has to play every tick from the start.
        straight.snapshots.resize(1);
        straight.loggedUpTo = UINT32_MAX;
        Seek(straight, session.tick);
        ASSERT_EQ(straight.tick, session.tick) << "action " << action;
        ASSERT_TRUE(Now() == shown) << "action " << action << " at tick " << session.tick;
        // Seeks the real session to its own tick again, as the program was last moved by the copy.
        Seek(session, session.tick);
    }
}

}  // namespace
