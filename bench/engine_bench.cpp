// The engine's costs, side by side in one run: a viewer snapshot's size against the whole state a
// snapshot used to copy; a one-hour viewer session (216,000 ticks stepped through the session's
// own code on the headless backend) and the memory it grows by; and stage-record without images
// over 100,000 ticks against a bare process doing the same ticks' work, each timed as a whole
// process, several runs taken in turns: the best and the median of each, and the spread of the
// ratios of the runs side by side.
// Targets: a snapshot <= 4 KB; <= 20 MB growth over the hour; the recorder <= 1.2x the bare process.
// Usage: stage-bench-engine [OTHER_BUILD_DIR]  (also times another build's recorder and bare process)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/machine_load.h"
#include "platform/headless/headless.h"
#include "bench/key_storm.h"
#include "tools/lib/recording/timeline.h"
#include "tools/view/session.h"

extern char** environ;

namespace {

const uint32_t kHour = 216000;
const char kTicks[] = "100000";
const int kRuns = 9;

// VmRSS of this process in KiB, or -1.
long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Took {
    double wallMs = -1, cpuMs = -1;   // -1: it failed
};

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// The wall and CPU milliseconds of argv run to its end with its output dropped; -1 unless it
// exits with 0.
Took Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {ms, Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

struct Best {
    double wallMs = 1e300, cpuMs = 1e300;
    std::vector<double> walls;
    void Keep(const Took& t) {
        wallMs = std::min(wallMs, t.wallMs);
        cpuMs = std::min(cpuMs, t.cpuMs);
        walls.push_back(t.wallMs);
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Pair {
    Best recorder, bare;
    std::vector<double> ratios;   // each turn's recorder wall time over its bare process's
    bool failed = false;
};

// The recorder and the bare process of one build folder, in turns. Each writes its trace afresh,
// as a first run does: a trace renamed over the last one costs the file system a flush of the
// new file's 43 MB at the rename, some 20 ms that would swamp the difference.
void TimeBuild(const std::string& build, const std::string& run, const std::string& scratch, Pair& best) {
    const std::string trace = scratch + "/t.csv", bareTrace = scratch + "/t-bare.csv";
    unlink(trace.c_str());
    const Took rec = Run({build + "/stage-record", "--dir", run, "--ticks", kTicks, "--trace", trace});
    unlink(bareTrace.c_str());
    const Took bare = Run({build + "/stage-bench-bare", run, kTicks, bareTrace});
    if (rec.wallMs < 0 || bare.wallMs < 0) best.failed = true;
    if (rec.wallMs >= 0) best.recorder.Keep(rec);
    if (bare.wallMs >= 0) best.bare.Keep(bare);
    if (rec.wallMs >= 0 && bare.wallMs > 0) best.ratios.push_back(rec.wallMs / bare.wallMs);
}

void PrintTarget(const char* what, bool met) { std::printf("  target %s: %s\n", what, met ? "met" : "MISSED"); }

}  // namespace

int main(int argc, char** argv) {
    const std::string other = argc > 1 ? argv[1] : "";
    PrintMachineLoad("at the start");
    char pattern[] = "/tmp/stage-bench-engine-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string scratch = pattern;
    const std::string run = scratch + "/run";
    const std::string copy = "cp -r " STAGE_SOURCE_DIR "/assets " + run;
    if (std::system(copy.c_str()) != 0) return 1;

    // stage-record against the bare process first, while this process is small.
    Pair ours, theirs;
    for (int i = 0; i < kRuns; ++i) {
        TimeBuild(STAGE_BUILD_DIR, run, scratch, ours);
        if (!other.empty()) TimeBuild(other, run, scratch, theirs);
    }

    // The viewer's session on the null driver, in a folder whose debug.log is a folder, as the
    // viewer runs it.
    const std::string viewDir = scratch + "/view";
    if (std::system(("cp -r " STAGE_SOURCE_DIR "/assets " + viewDir).c_str()) != 0) return 1;
    if (mkdir((viewDir + "/debug.log").c_str(), 0700) != 0 || chdir(viewDir.c_str()) != 0) return 1;
    HeadlessChooseDriver(false, 0);
    static Session session;
    if (!OpenProgram(session)) return 1;
    session.events = RandomKeys(kHour, 26);
    Reload(session);
    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    while (session.tick < kHour && StepForward(session)) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = ResidentKb();
    const long growthKb = after - before;

    std::printf("\nA viewer snapshot (the run, and the keyboard the events left)\n");
    std::printf("  %zu bytes; the whole state it used to copy: %zu bytes (%.1fx)\n", sizeof(ViewSnapshot),
                sizeof(ProgramState), double(sizeof(ProgramState)) / sizeof(ViewSnapshot));
    PrintTarget("<= 4 KB", sizeof(ViewSnapshot) <= 4096);
    std::printf("A one-hour viewer session: %u ticks stepped forward (%.1f s), %zu snapshots\n", session.tick,
                seconds, session.snapshots.size());
    std::printf("  resident memory %ld KiB after the reload, %ld KiB after the hour: %+ld KiB\n", before, after,
                growthKb);
    std::printf("  (snapshots of the whole state would take %.0f MiB)\n",
                double(session.snapshots.size()) * sizeof(ProgramState) / (1024 * 1024));
    PrintTarget("<= 20 MB growth", session.tick == kHour && growthKb <= 20 * 1024);
    auto pairRows = [](const char* which, const Pair& p) {
        std::printf("  %s: stage-record %.1f ms wall (%.1f CPU), bare process %.1f ms wall (%.1f CPU): %.2fx wall, "
                    "%.2fx CPU%s\n", which, p.recorder.wallMs, p.recorder.cpuMs, p.bare.wallMs, p.bare.cpuMs,
                    p.recorder.wallMs / p.bare.wallMs, p.recorder.cpuMs / p.bare.cpuMs, p.failed ? " (a run FAILED)" : "");
        const auto spread = std::minmax_element(p.ratios.begin(), p.ratios.end());
        if (!p.ratios.empty()) {
            std::printf("    medians %.1f ms against %.1f ms wall: %.2fx; the turns' ratios %.2fx to %.2fx, median %.2fx\n",
                        Median(p.recorder.walls), Median(p.bare.walls), Median(p.recorder.walls) / Median(p.bare.walls),
                        *spread.first, *spread.second, Median(p.ratios));
        }
    };
    std::printf("stage-record --ticks %s --trace, no images, whole process, against the bare process doing the\n"
                "same ticks' work (best of %d each, in turns)\n", kTicks, kRuns);
    pairRows("this build", ours);
    if (!other.empty()) pairRows(other.c_str(), theirs);
    PrintTarget("<= 1.2x the bare process (wall)", !ours.failed && ours.recorder.wallMs <= 1.2 * ours.bare.wallMs);
    PrintMachineLoad("at the end");
    std::system(("rm -rf " + scratch).c_str());
    return 0;
}
