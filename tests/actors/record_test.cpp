// End to end through build/stage-record: the real program on the headless backend, with key
// timelines, read back through its register trace and debug.log.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "diag/messages.h"
#include "random_case.h"

namespace {

// trace[tick][obj] = the 64 registers; ticks count from 1.
typedef std::map<int, std::map<int, std::vector<int32_t>>> Trace;

class RecordTest : public ActorsTest {
protected:
    // Runs stage-record in the temp dir; returns its exit status. Its output goes to out.txt.
    int Record(int ticks, const std::string& keys) {
        WriteFile("keys.txt", keys);
        RecordRun run = RunRecord(dir_, {"--dir", dir_, "--ticks", std::to_string(ticks), "--keys",
                                         dir_ + "/keys.txt", "--trace", dir_ + "/trace.csv"});
        // Both output streams are kept in one file so that a test can print them when the exit
        // status is not 0.
        WriteFile("out.txt", run.out + run.err);
        return run.status;
    }

    // Groups the flat rows by tick and object. Two rows for the same pair would collapse into one,
    // so the size of the result counts distinct ticks, not lines.
    Trace ReadTrace() {
        Trace t;
        std::vector<TraceRow> rows;
        std::string header;
        // The leading :: is needed: inside the class the plain name finds this member, not the
        // global reader.
        EXPECT_TRUE(::ReadTrace(dir_ + "/trace.csv", rows, &header)) << "every line 66 numbers";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check and later columns stay free.
        EXPECT_EQ(header.rfind("tick,obj,r0,wait,frame,entry,script,", 0), 0u);
        for (const TraceRow& row : rows) t[row.tick][row.obj] = std::vector<int32_t>(row.r, row.r + 64);
        return t;
    }
};

const char kIdle[] = "105,0\n102,1\n101,30\n102,2\n101,30\n103,0\n104,0\n";
const char kWalk[] = "102,5\n105,2\n101,4\n102,6\n101,4\n115,-1\n";
const char kTurn[] = "102,9\n101,3\n103,0\n104,2\n";

}  // namespace

// The key file counts ticks from 1, and an event applies before the controls of its tick. The
// release at 6 therefore still leaves tick 6 walking, and the stand script shows first at tick 7.
TEST_F(RecordTest, WalkStartsInTheTickOfThePressAndStopsOneTickAfterTheRelease) {
    WriteFile("Scripts/scr_idle.txt", kIdle);
    WriteFile("Scripts/scr_walk.txt", kWalk);
    WriteFile("Scripts/scr_turn.txt", kTurn);
    ASSERT_EQ(Record(12, "3 down D\n6 up D\n"), 0) << ReadFile("out.txt");
    Trace t = ReadTrace();
    ASSERT_EQ(t.size(), 12u);
    struct Row {
        int tick;
        int32_t script, posX, drawOffX, frame;
    };
    // Columns are tick, script, posX, drawOffX and frame. From 100, the first walking tick adds 4
    // and the next three add 2 each: 104, 106, 108, 110. After that the position must hold.
    const Row rows[] = {
        {2, 0, 100, 0, 1},  {3, 2, 104, 11, 5},  // walks in the tick of the press
        {4, 2, 106, 11, 5}, {5, 2, 108, 11, 5},
        {6, 2, 110, 11, 5},                      // released before tick 6: still down
        {7, 0, 110, 0, 1},  {8, 0, 110, 0, 1},   // stands
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tick);
        const std::vector<int32_t>& o = t[r.tick][0];
        ASSERT_EQ(o.size(), 64u);
        EXPECT_EQ(o[reg::script], r.script);
        EXPECT_EQ(o[reg::posX], r.posX);
        EXPECT_EQ(o[reg::drawOffX], r.drawOffX);
        EXPECT_EQ(o[reg::drawOffY], r.script == 2 ? -7 : 0);
        EXPECT_EQ(o[reg::frame], r.frame);
        EXPECT_EQ(t[r.tick][1][reg::script], 0);  // D moves character 0 only
        EXPECT_EQ(t[r.tick][2][reg::script], 0);
    }
}

// With no script to load, the frames must come from the built-in default, and the log must count
// all three files as failed.
TEST_F(RecordTest, WithAllScriptsMissingFramesOneAndTwoAlternateEvery30Ticks) {
    // An empty Scripts/: a run folder, with no script in it.
    ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/" STAGE_SCRIPTS_FOLDER));
    ASSERT_EQ(Record(150, ""), 0) << ReadFile("out.txt");
    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 7u);
    // The first six lines are the header and, last of them, the load outcome, hence index 5. With
    // the closing line that makes exactly 7, so the size check below also proves that no error
    // line was logged.
    EXPECT_EQ(log[5], LogLine(kLogFailedMany) + "3" + LogLine(kLogFailedManyEnd));
    EXPECT_EQ(log.back(), LogLine(kLogEnd));
    EXPECT_EQ(log.size(), 7u);
    Trace t = ReadTrace();
    ASSERT_EQ(t.size(), 150u);
    for (int tick = 1; tick <= 150; ++tick) {
        ASSERT_EQ(t[tick].size(), 3u);
        for (int obj = 0; obj < 3; ++obj) {
            // Integer division makes blocks of 30 ticks: 1 to 30 give 0 and frame 1, 31 to 60 give
            // 1 and frame 2, and 61 gives 2, which is even, so frame 1 again.
            ASSERT_EQ(t[tick][obj][reg::frame], (tick - 1) / 30 % 2 ? 2 : 1) << tick << " " << obj;
        }
    }
}

TEST_F(RecordTest, TraceMatchesTheModelOnRandomScriptsAndTimelines) {
    const int kTicks = 240;
    const char* names[256] = {};
    // Indexed by virtual-key code. Any key the generated timelines use needs a name here, because
    // an entry left null would be appended to a string below, which is undefined.
    names['A'] = "A", names['D'] = "D", names['J'] = "J", names['L'] = "L", names['W'] = "W";
    names[0x25] = "Left", names[0x27] = "Right";
    int ran = 0;
    // This seed range does not overlap the one in model_test.cpp, so the two tests run on
    // different seeds.
    for (unsigned seed = 5000; ran < 12 && seed < 6000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomCase c = MakeCase(seed, kTicks);
        if (c.heavy) continue;
        ++ran;
        for (int f = 0; f < 3; ++f) {
            // The script files share one folder across seeds, so one left from the last seed must
            // go before this run.
            std::remove((dir_ + "/" + kScriptFiles[f]).c_str());
            if (c.present[f]) WriteFile(kScriptFiles[f], c.files[f]);
        }
        std::string keys;
        // Event ticks are 0-based and the key file is 1-based: an event with tick 0 is written as
        // tick 1.
        for (const KeyEvent& e : c.events)
            keys += std::to_string(e.tick + 1) + (e.down ? " down " : " up ") + names[e.vk] + "\n";
        ASSERT_EQ(Record(kTicks, keys), 0) << ReadFile("out.txt");
        Trace t = ReadTrace();
        ASSERT_EQ(t.size(), size_t(kTicks));
        for (int tick = 1; tick <= kTicks; ++tick) {
            for (int obj = 0; obj < 3; ++obj) {
                // Indexing the map creates an empty vector for a missing row; the size check turns
                // that into a failure before any register is read.
                const std::vector<int32_t>& got = t[tick][obj];
                ASSERT_EQ(got.size(), 64u);
                for (int n = 0; n < 64; ++n)
                    ASSERT_EQ(got[n], c.trace[tick - 1][obj * 64 + n])
                        << "tick " << tick << " obj " << obj << " r" << n;
            }
        }
        std::vector<std::string> log = LogLines();
        ASSERT_GE(log.size(), 7u);
        // Drops the six opening lines and the closing one. The size check above keeps the range
        // valid: with exactly 7 lines both ends meet and the list is empty.
        std::vector<std::string> errors(log.begin() + 6, log.end() - 1);  // header, outcome, end
        EXPECT_EQ(LogKinds(errors), c.log);
    }
    EXPECT_GE(ran, 12);
}
