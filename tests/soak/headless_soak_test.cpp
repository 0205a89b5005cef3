// The long headless runs of stage-record with the program's data and a seeded random key storm:
// 100,000 ticks without images (on the null driver, in seconds) and 20,000 ticks drawn on
// llvmpipe; each ends with exit 0, a clean log, every tick traced and resident memory flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace {

const uint32_t kTicks = 100000;
const uint32_t kSampleEvery = 1000;

// Every key a storm may use. Never Escape (it quits) nor F4 (Alt+F4 closes the window).
const char* const kMovementKeys[] = {"A", "D", "Left", "Right", "J", "L"};
const char* const kOtherKeys[] = {"W", "S", "Up", "Down", "I", "K", "V", "N", "Apps", "Space",
                                  "Enter", "0", "9", "Q", "F1", "F10", "F12"};

struct Event {
    uint32_t tick;
    std::string line;
};

// A seeded storm over all the ticks: held movement keys, taps within one tick, Alt combos,
// raw codes vk:N, overlapping presses.
std::string KeyStorm(uint32_t seed, uint32_t ticks) {
    std::mt19937 rng(seed);
    auto pick = [&](auto& list) { return std::string(list[rng() % (sizeof list / sizeof list[0])]); };
    auto rawKey = [&]() {
        int vk;
        do vk = 1 + static_cast<int>(rng() % 254);
        while (vk == 0x1B || vk == 0x73);
        return "vk:" + std::to_string(vk);
    };
    std::vector<Event> events;
    auto add = [&](uint32_t tick, const std::string& what, const std::string& key) {
        if (tick >= 1 && tick <= ticks) events.push_back({tick, std::to_string(tick) + " " + what + " " + key});
    };
    for (uint32_t t = 1; t <= ticks; ++t) {
        if (rng() % 3 != 0) continue;
        switch (rng() % 6) {
        case 0:
        case 1: {  // a movement key held for a while
            std::string k = pick(kMovementKeys);
            add(t, "down", k);
            add(t + 1 + rng() % 90, "up", k);
            break;
        }
        case 2: {  // a tap within one tick
            std::string k = rng() % 2 ? pick(kMovementKeys) : pick(kOtherKeys);
            add(t, "down", k);
            add(t, "up", k);
            break;
        }
        case 3: {  // Alt with another key
            std::string k = rng() % 2 ? pick(kMovementKeys) : pick(kOtherKeys);
            add(t, "down", "Alt");
            add(t, "down", k);
            add(t + rng() % 3, "up", k);
            add(t + rng() % 5, "up", "Alt");
            break;
        }
        case 4: {  // any code
            std::string k = rawKey();
            add(t, "down", k);
            add(t + rng() % 20, "up", k);
            break;
        }
        default:  // a key that goes up without having gone down, or twice down
            add(t, rng() % 2 ? "up" : "down", rng() % 2 ? pick(kOtherKeys) : pick(kMovementKeys));
            break;
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::string text = "# seeded key storm\n";
    for (const Event& e : events) text += e.line + "\n";
    return text;
}

// The tick of the last whole row written to the trace so far, 0 before the first.
uint32_t LastTracedTick(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    char tail[4096];
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    long from = size > static_cast<long>(sizeof tail) ? size - static_cast<long>(sizeof tail) : 0;
    std::fseek(f, from, SEEK_SET);
    size_t n = std::fread(tail, 1, sizeof tail, f);
    std::fclose(f);
    std::string text(tail, n);
    size_t end = text.rfind('\n');
    if (end == std::string::npos) return 0;
    size_t start = text.rfind('\n', end - 1);
    if (start == std::string::npos) return 0;
    return static_cast<uint32_t>(std::strtoul(text.c_str() + start + 1, nullptr, 10));
}

struct Sample {
    uint32_t tick;
    long rssKb;
};

struct Soak {
    RecordRun run;
    std::vector<std::string> log;
    uint32_t lastTick = 0;
    std::vector<Sample> samples;  // resident memory as the trace passed tick k * every
    size_t gifBytes = 0;          // the size of the --gif file written
};

// The temporary file an output named `name` in folder is written to while the run lasts (the
// output's own path once it is in place).
std::string WrittenBeside(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string f = e.path().filename().string();
        if (f.rfind("." + name + ".", 0) == 0 && f.size() > 4 && f.compare(f.size() - 4, 4, ".tmp") == 0) {
            return e.path().string();
        }
    }
    return folder + "/" + name;
}

// Plays `ticks` ticks of the seeded storm with the program's data, tracing every tick; the trace
// shows how far the run is, so resident memory is sampled as it passes each `every` ticks.
Soak RunStorm(uint32_t ticks, uint32_t every, bool drawn, bool gif = false) {
    TempDir run;
    TempDir out;
    CopyAssets(run.path());
    WriteFile(out / "keys.txt", KeyStorm(20240607, ticks));
    const std::string trace = out / "trace.csv";
    Soak soak;
    uint32_t next = every;
    RecordOptions options;
    options.watch = [&](pid_t pid) {
        // The trace is written beside its place until the run ends.
        uint32_t tick = LastTracedTick(WrittenBeside(out.path(), "trace.csv"));
        if (tick < next) return;
        long rss = ProcStatusKb(pid, "VmRSS");
        for (; next <= tick; next += every) {
            if (rss > 0) soak.samples.push_back({next, rss});
        }
    };
    options.timeoutSeconds = 1200;
    std::vector<std::string> args = {"--dir", run.path(), "--ticks", std::to_string(ticks), "--keys",
                                     out / "keys.txt", "--trace", trace};
    if (drawn) args.push_back("--raster");
    if (gif) args.insert(args.end(), {"--gif", out / "storm.gif"});
    soak.run = RunRecord(run.path(), args, options);
    soak.log = ReadLines(run / "debug.log");
    soak.lastTick = LastTracedTick(trace);
    if (gif) soak.gifBytes = ReadFile(out / "storm.gif").size();
    return soak;
}

long MeanKb(const std::vector<Sample>& samples, size_t from, size_t to) {
    long sum = 0;
    for (size_t i = from; i < to; ++i) sum += samples[i].rssKb;
    return sum / static_cast<long>(to - from);
}

// 100,000 ticks without images run on the null driver, in seconds, which keeps nothing of the
// calls it takes: resident memory stays within a few MB of the first sample.
TEST(HeadlessSoak, HundredThousandTicksOfKeyStorm) {
    Soak soak = RunStorm(kTicks, kSampleEvery, false);
    EXPECT_EQ(soak.run.status, 0) << soak.run.err;
    EXPECT_EQ(soak.log, CleanLog());
    EXPECT_EQ(soak.lastTick, kTicks) << "the run reached its last tick";
    const std::vector<Sample>& samples = soak.samples;
    ASSERT_GE(samples.size(), 50u) << "too few samples of the running program";
    ASSERT_LE(samples.front().tick, 2 * kSampleEvery);
    const Sample& base = samples.front();
    long worst = 0;  // largest growth
    for (const Sample& s : samples) worst = std::max(worst, s.rssKb - base.rssKb);
    std::printf("VmRSS at tick %u: %ld kB, at tick %u: %ld kB; peak of the whole run %ld kB\n", base.tick,
                base.rssKb, samples.back().tick, samples.back().rssKb, soak.run.maxRssKb);
    EXPECT_LE(worst, 4 * 1024) << "resident memory grew";
}

// 20,000 ticks drawn on llvmpipe: resident memory flat after tick 1,000.
TEST(HeadlessSoak, DrawnRunKeepsMemoryFlat) {
    const uint32_t ticks = 20000;
    Soak soak = RunStorm(ticks, 200, true);
    EXPECT_EQ(soak.run.status, 0) << soak.run.err;
    EXPECT_EQ(soak.log, CleanLog());
    EXPECT_EQ(soak.lastTick, ticks);
    // Flat: no sample after tick 1,000 lies more than a few MB above the one at tick 1,000, and
    // the last tenth of the run holds no more than the second tenth.
    std::vector<Sample> samples;
    for (const Sample& s : soak.samples) {
        if (s.tick >= 1000) samples.push_back(s);
    }
    ASSERT_GE(samples.size(), 50u) << "too few samples of the running program";
    ASSERT_LE(samples.front().tick, 2000u);
    const long base = samples.front().rssKb;
    long highest = 0;
    for (const Sample& s : samples) highest = std::max(highest, s.rssKb);
    const size_t n = samples.size();
    const long early = MeanKb(samples, n / 10, n / 5);
    const long late = MeanKb(samples, n - n / 10, n);
    std::printf("VmRSS at tick %u: %ld kB; highest later: %ld kB; mean of the second tenth %ld kB, "
                "of the last tenth %ld kB; peak of the whole run %ld kB\n",
                samples.front().tick, base, highest, early, late, soak.run.maxRssKb);
    EXPECT_LE(highest - base, 8 * 1024) << "resident memory grew after tick 1,000";
    EXPECT_LE(late - early, 2 * 1024) << "resident memory creeps up";
}

// 6,000 ticks with --gif: the clip's frames are kept packed until the end, where they are coded a
// few at a time, so memory grows by a few hundred bytes a tick during the run and the end adds a
// bounded amount.
TEST(HeadlessSoak, GifRunKeepsLittleOfEachFrame) {
    const uint32_t ticks = 6000;
    Soak soak = RunStorm(ticks, 200, true, true);
    EXPECT_EQ(soak.run.status, 0) << soak.run.err;
    EXPECT_EQ(soak.lastTick, ticks);
    EXPECT_GT(soak.gifBytes, 100000u) << "a GIF of the run was written";
    std::vector<Sample> samples;
    for (const Sample& s : soak.samples) {
        if (s.tick >= 1000) samples.push_back(s);
    }
    ASSERT_GE(samples.size(), 20u) << "too few samples of the running program";
    const Sample& base = samples.front();
    const Sample& last = samples.back();
    const long perTick = (last.rssKb - base.rssKb) * 1024 / static_cast<long>(last.tick - base.tick);
    std::printf("VmRSS at tick %u: %ld kB, at tick %u: %ld kB (%ld bytes a tick); peak of the whole run "
                "%ld kB\n", base.tick, base.rssKb, last.tick, last.rssKb, perTick, soak.run.maxRssKb);
    EXPECT_LE(perTick, 2048) << "the run keeps too much of each frame";
    EXPECT_LE(soak.run.maxRssKb - base.rssKb, 64 * 1024) << "coding the clip at the end takes too much";
}

}  // namespace
