// stage-view's reload and step back on sessions of one and ten minutes of random keys, run on the
// headless backend with the program's data, next to the peer: stage-record replaying the same
// keys to the same tick, which is how the place after an edit is seen without the viewer.
// Targets: a reload that keeps the place <= 0.25 s (one minute), <= 1 s (ten minutes); a step
// back <= 50 ms at every tick of a one-minute session (the slowest one is reported).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tools/lib/check/check.h"
#include "bench/key_storm.h"
#include "tools/lib/recording/timeline.h"
#include "tools/view/session.h"

namespace {

const uint32_t kMinute = 3600;
const uint32_t kTenMinutes = 36000;

std::string runDir;    // a copy of assets/ with debug.log as a folder, as the viewer runs it
std::string dataDir;   // the same files, for the recorder
Session session;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool Prepare() {
    char pattern[] = "/tmp/stage-bench-view-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    dataDir = pattern;
    std::string copy = "cp -r " STAGE_SOURCE_DIR "/assets/. " + dataDir;
    if (std::system(copy.c_str()) != 0) return false;
    runDir = dataDir;
    if (mkdir((runDir + "/debug.log").c_str(), 0700) != 0 || chdir(runDir.c_str()) != 0) return false;
    return OpenProgram(session);
}

// A session of `ticks` played ticks, shown at its last tick.
void Play(uint32_t ticks, unsigned seed) {
    session = Session();
    session.events = RandomKeys(ticks, seed);
    Reload(session);
    while (session.tick < ticks && PlayTick(session, false)) {
    }
    Seek(session, session.end);
}

// What the viewer does when a file changes: look for load problems, load, replay to the same
// tick, check the folder.
void BM_ReloadKeepingPlace(benchmark::State& state) {
    uint32_t ticks = static_cast<uint32_t>(state.range(0));
    Play(ticks, 7);
    uint32_t shown = session.tick;
    for (auto _ : state) {
        LoadProblems();
        Reload(session);
        CheckFolder(dataDir);
        if (session.tick != shown) state.SkipWithError("the reload lost the place");
    }
    state.counters["ticks"] = ticks;
    state.counters["target_ms"] = ticks <= kMinute ? 250 : 1000;
}

// Steps back from the last tick of a one-minute session to tick 0, one tick at a time.
void BM_StepBackEveryTick(benchmark::State& state) {
    Play(kMinute, 11);
    double slowest = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        Seek(session, session.end);
        for (uint32_t t = session.end; t > 0; --t) {
            auto start = std::chrono::steady_clock::now();
            Seek(session, t - 1);
            double took = Seconds(std::chrono::steady_clock::now() - start);
            if (took > slowest) slowest = took;
            ++steps;
        }
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["target_ms"] = 50;
    state.counters["steps"] = static_cast<double>(steps);
}

// The peer: stage-record replays the same keys to the same tick from the start.
void BM_RecorderReplay(benchmark::State& state) {
    uint32_t ticks = static_cast<uint32_t>(state.range(0));
    std::string keys = dataDir + "/keys.txt";
    std::string error;
    if (!WriteTimeline(keys, RandomKeys(ticks, 7), "", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string command = STAGE_BUILD_DIR "/stage-record --dir " + dataDir + "/peer --ticks " +
                          std::to_string(ticks) + " --keys " + keys + " >/dev/null";
    std::system(("mkdir -p " + dataDir + "/peer && cp -r " STAGE_SOURCE_DIR "/assets/. " + dataDir + "/peer").c_str());
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("stage-record failed");
    }
    state.counters["ticks"] = ticks;
}

BENCHMARK(BM_ReloadKeepingPlace)->Arg(kMinute)->Arg(kTenMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecorderReplay)->Arg(kMinute)->Arg(kTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepBackEveryTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!Prepare()) {
        std::fprintf(stderr, "stage-bench-view: cannot set up the run folder and the program\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::system(("rm -rf " + dataDir).c_str());
    return 0;
}
