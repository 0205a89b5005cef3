// The program's data in real runs of stage-record: every script step stays valid whatever the
// keys do, and the figure stays on its spot and on its ground line through idling, walking
// and turning either way.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "diag/messages.h"
#include "support/support.h"
#include "tools/lib/gif/gif_decode.h"

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;
const int POS_X = 11, POS_Y = 12, FRAME = 2, STEP = 15, WAIT = 1, TURN_OFF_X = 19;

// Runs stage-record on the data in dir/run with keys as its timeline and the trace in
// dir/trace.csv; its output goes to dir/out.txt. Returns its exit status.
int Record(const std::string& dir, int ticks, const std::string& keys, const std::string& extra) {
    WriteFile(dir + "/keys.txt", keys);
    RecordRun run = RunRecord(dir, "--dir " + dir + "/run --ticks " + std::to_string(ticks) + " --keys " + dir +
                                       "/keys.txt --trace " + dir + "/trace.csv " + extra);
    WriteFile(dir + "/out.txt", run.out + run.err);
    return run.status;
}

// A fixed pseudo-random timeline over all six movement keys: presses, releases, both keys of
// one character together, taps shorter than a turn.
std::string MashedKeys(int ticks) {
    const char* keys[6] = {"A", "D", "Left", "Right", "J", "L"};
    bool down[6] = {};
    uint32_t seed = 12345;
    std::string out;
    for (int tick = 2; tick < ticks;) {
        seed = seed * 1103515245u + 12345u;
        int k = (seed >> 16) % 6;
        down[k] = !down[k];
        out += std::to_string(tick) + (down[k] ? " down " : " up ") + keys[k] + "\n";
        tick += 1 + static_cast<int>((seed >> 8) % 40);
    }
    return out;
}

TEST(AssetsRun, EveryStepStaysValidWhateverTheKeys) {
    TempDir dir;
    CopyAssets(dir.path() + "/run");
    const int ticks = 3600;
    ASSERT_EQ(Record(dir.path(), ticks, MashedKeys(ticks), ""), 0);
    std::vector<uint8_t> log;
    ASSERT_TRUE(ReadBytes(dir.path() + "/run/debug.log", log));
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(kLogAllLoaded), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text.substr(0, 2000);

    std::vector<TraceRow> rows;
    ASSERT_TRUE(ReadTrace(dir.path() + "/trace.csv", rows));
    ASSERT_EQ(rows.size(), static_cast<size_t>(ticks) * 3);
    for (const TraceRow& row : rows) {
        ASSERT_TRUE(row.r[FRAME] >= 1 && row.r[FRAME] <= 27) << "tick " << row.tick << " obj " << row.obj;
        ASSERT_TRUE(row.r[STEP] >= 0 && row.r[STEP] < 128) << "tick " << row.tick << " obj " << row.obj;
        ASSERT_GE(row.r[WAIT], 0);
    }
}

struct Spot {
    double centreX;   // brightness-weighted mean column of the character's pixels
    int lowestRow;    // lowest lit row
};

// Looks at the character's own band of rows (the characters stand 128 rows apart).
Spot Measure(const std::vector<uint8_t>& rgba, int posY) {
    double sum = 0, weight = 0;
    int lowest = -1;
    for (int y = std::max(0, posY + 20); y < std::min(HEIGHT, posY + 128); ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const uint8_t* px = &rgba[(static_cast<size_t>(y) * WIDTH + x) * 4];
            int light = px[0] + px[1] + px[2];
            if (light < 40) continue;
            sum += (x + 0.5) * light;
            weight += light;
            lowest = std::max(lowest, y);
        }
    }
    return {weight > 0 ? sum / weight : -1, lowest};
}

// Character 0 walks right, turns left from standing, walks, turns right while walking and
// walks back, and taps left for a turn alone; character 1 turns while walking the other way.
const char* const SPOT_KEYS =
    "20 down D\n80 up D\n"
    "100 down A\n200 up A\n201 down D\n290 up D\n"
    "320 down A\n323 up A\n"
    "10 down Left\n90 up Left\n91 down Right\n170 up Right\n"
    "200 down Right\n260 down Left\n280 up Right\n300 up Left\n";

TEST(AssetsRun, FigureStaysOnItsSpotAndGroundLine) {
    TempDir dir;
    CopyAssets(dir.path() + "/run");
    const int ticks = 360;
    ASSERT_EQ(Record(dir.path(), ticks, SPOT_KEYS, "--png " + dir.path() + "/png"), 0);
    std::vector<TraceRow> rows;
    ASSERT_TRUE(ReadTrace(dir.path() + "/trace.csv", rows));
    std::map<int, int> ground;   // lowest lit row minus posY, per character
    for (const TraceRow& row : rows) {
        if (row.obj > 1) continue;
        char name[32];
        std::snprintf(name, sizeof name, "/png/tick_%05d.png", row.tick);
        PngImage frame;
        ASSERT_TRUE(ReadPng(dir.path() + name, frame, true)) << name;
        ASSERT_EQ(frame.width, WIDTH);
        Spot spot = Measure(frame.pixels, row.r[POS_Y]);
        // Until its first turn a character keeps the start value 16 of turnOffX, 8 short of
        // the 24 that turning right sets: it stands 8 pixels further left until then.
        double expected = row.r[POS_X] + (row.r[TURN_OFF_X] == 16 ? 68 : 76);
        EXPECT_NEAR(spot.centreX, expected, 3.0) << "tick " << row.tick << " obj " << row.obj
                                                 << " frame " << row.r[FRAME];
        int g = spot.lowestRow - row.r[POS_Y];
        if (!ground.count(row.obj)) ground[row.obj] = g;
        EXPECT_EQ(g, ground[row.obj]) << "tick " << row.tick << " obj " << row.obj << " frame " << row.r[FRAME];
    }
}

// Ticks 1, 4, 7, ... each shown 5/100 s: 60 ticks take one second of the GIF. A picture
// that repeats lengthens the one before, so the delays, not the picture count, add up.
TEST(AssetsRun, GifPlaysAtRealSpeed) {
    TempDir dir;
    CopyAssets(dir.path() + "/run");
    const int ticks = 120;
    ASSERT_EQ(Record(dir.path(), ticks, "10 down D\n70 up D\n", "--gif " + dir.path() + "/run.gif"), 0);
    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir.path() + "/run.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, WIDTH);
    EXPECT_EQ(gif->SHeight, HEIGHT);
    int total = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock gcb = {};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        total += gcb.DelayTime;
    }
    EXPECT_EQ(total, ticks / 3 * 5);
    EXPECT_GT(gif->ImageCount, 10) << "the walk should change most pictures";
    DGifCloseFile(gif, &error);
}

// The README's demo as a GIF against the frames drawn in the same run: each picture shown at
// 5/100 s k is tick 1 + 3k, within a mean absolute error of 0.007 per channel over all frames
// (ffmpeg's two-pass palettegen/paletteuse gets 0.0074 from the same frames).
TEST(AssetsRun, DemoGifDecodesCloseToTheDrawnFrames) {
    TempDir dir;
    CopyAssets(dir.path() + "/run");
    const int ticks = 720;
    std::string keys = ReadFile(SourcePath("tools/demo/demo_keys.txt"));
    ASSERT_FALSE(keys.empty());
    ASSERT_EQ(Record(dir.path(), ticks, keys, "--gif " + dir.path() + "/demo.gif --png " + dir.path() + "/png"), 0);
    DecodedGif gif;
    ASSERT_TRUE(DecodeGif(dir.path() + "/demo.gif", gif));
    std::vector<int> shown = PictureOfEachHundredth(gif);
    ASSERT_EQ(shown.size(), static_cast<size_t>(ticks / 3 * 5));
    double sum = 0;
    size_t count = 0;
    int worst = 0;
    for (int k = 0; k < ticks / 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/png/tick_%05d.png", 1 + 3 * k);
        PngImage drawn;
        ASSERT_TRUE(ReadPng(dir.path() + name, drawn)) << name;
        const std::vector<uint8_t>& screen = gif.screens[shown[5 * k]];
        ASSERT_EQ(drawn.pixels.size(), screen.size());
        for (size_t i = 0; i < screen.size(); ++i) {
            int d = std::abs(int(screen[i]) - int(drawn.pixels[i]));
            sum += d;
            worst = std::max(worst, d);
        }
        count += screen.size();
    }
    EXPECT_LE(sum / count, 0.007);
    EXPECT_LE(worst, 32);
    std::printf("mean absolute error per channel %.5f, largest %d\n", sum / count, worst);
}

}  // namespace
