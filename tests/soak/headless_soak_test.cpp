// The long headless run: stage-record plays 100,000 ticks with the program's data and a seeded
// random key storm; it must end with exit 0, a clean log and resident memory flat after tick 1,000.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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
std::string KeyStorm(uint32_t seed) {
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
        if (tick >= 1 && tick <= kTicks) events.push_back({tick, std::to_string(tick) + " " + what + " " + key});
    };
    for (uint32_t t = 1; t <= kTicks; ++t) {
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

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Sample {
    uint32_t tick;
    long rssKb;
};

TEST(HeadlessSoak, HundredThousandTicksOfKeyStorm) {
    TempDir run;
    TempDir out;
    CopyAssets(run.path());
    WriteFile(out / "keys.txt", KeyStorm(20240607));
    const std::string png = out / "png";

    // Each PNG of tick k (k = 1000, 2000, ...) shows that the run is there: sample it then.
    std::vector<Sample> samples;
    uint32_t next = kSampleEvery;
    auto watch = [&](pid_t pid) {
        char name[32];
        std::snprintf(name, sizeof name, "/tick_%05u.png", next);
        while (next <= kTicks && Exists(png + name)) {
            long rss = ProcStatusKb(pid, "VmRSS");
            if (rss > 0) samples.push_back({next, rss});
            next += kSampleEvery;
            std::snprintf(name, sizeof name, "/tick_%05u.png", next);
        }
    };
    // The recorder's PNG output mallocs and frees megabyte buffers; with glibc's sliding mmap
    // threshold these land on the heap and fragment it, and resident memory creeps up by about
    // 100 bytes a tick even without any leak (a run without PNGs stays flat to the page). A fixed
    // threshold keeps such buffers out of the heap, so what remains is the program's own memory.
    RecordOptions options;
    options.watch = watch;
    options.timeoutSeconds = 1500;
    options.env = {"MALLOC_MMAP_THRESHOLD_=131072"};
    RecordRun r = RunRecord(run.path(),
                            {"--dir", run.path(), "--ticks", std::to_string(kTicks), "--keys", out / "keys.txt",
                             "--png", png, "--every", std::to_string(kSampleEvery)},
                            options);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadLines(run / "debug.log"), CleanLog());
    EXPECT_TRUE(Exists(png + "/tick_100000.png")) << "the run reached its last tick";

    // Flat: no sample after tick 1,000 lies more than a few MB above the one at tick 1,000, and
    // the last tenth of the run holds no more than the second tenth.
    ASSERT_GE(samples.size(), 50u) << "too few samples of the running program";
    ASSERT_LE(samples.front().tick, 2 * kSampleEvery);
    const long base = samples.front().rssKb;
    long highest = 0;
    for (const Sample& s : samples) highest = std::max(highest, s.rssKb);
    auto meanOf = [&](size_t from, size_t to) {
        long sum = 0;
        for (size_t i = from; i < to; ++i) sum += samples[i].rssKb;
        return sum / static_cast<long>(to - from);
    };
    const size_t n = samples.size();
    const long early = meanOf(n / 10, n / 5);
    const long late = meanOf(n - n / 10, n);
    std::printf("VmRSS at tick %u: %ld kB; highest later: %ld kB; mean of the second tenth %ld kB, "
                "of the last tenth %ld kB; peak of the whole run %ld kB\n",
                samples.front().tick, base, highest, early, late, r.maxRssKb);
    EXPECT_LE(highest - base, 8 * 1024) << "resident memory grew after tick 1,000";
    EXPECT_LE(late - early, 2 * 1024) << "resident memory creeps up";
}

}  // namespace
