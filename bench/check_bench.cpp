// stage-check's worst case: a folder made to cost it the most (three script files of over 16 MB,
// the most the checker reads, whose steps never repeat a state, and 27 frames of 2048 x 2048
// pixels), next to the shipped assets/; each checked by the stage-check process and read by a
// plain parser (stage-bench-parse: the program's own loaders, nothing more), in turn in one run,
// with their wall time and peak resident memory. Run: build/stage-bench-check [RUNS]; build/stage-bench-check
// --make DIR makes the worst folder at DIR and leaves it there, to profile the checker on it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/worst_folder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Measured {
    double wallMs;
    long maxRssKb;
};

Measured Check(const fs::path& dir, const char* name) {
    const std::string tool = std::string(STAGE_BUILD_DIR) + "/" + name;
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(tool.c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

// The checker and its peer on one folder, run in turn: the best and worst wall time of each,
// and the checker's best against the peer's.
void Report(const char* what, const fs::path& dir, int runs) {
    const char* tools[2] = {"stage-check", "stage-bench-parse"};
    std::vector<double> wall[2];
    long rss[2] = {};
    for (int i = 0; i < runs; ++i) {
        for (int t = 0; t < 2; ++t) {
            const Measured m = Check(dir, tools[t]);
            wall[t].push_back(m.wallMs);
            rss[t] = std::max(rss[t], m.maxRssKb);
        }
    }
    for (int t = 0; t < 2; ++t) {
        std::sort(wall[t].begin(), wall[t].end());
        std::printf("%-36s %-18s best %8.1f ms  worst %8.1f ms  peak resident %7.1f MB\n", t == 0 ? what : "",
                    t == 0 ? "stage-check" : "plain parser", wall[t].front(), wall[t].back(), rss[t] / 1024.0);
    }
    std::printf("%-36s %-18s %.2fx the plain parser's best wall time\n", "", "stage-check", wall[0].front() / wall[1].front());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make") {
        MakeWorst(argv[2]);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    char pattern[] = "/tmp/stage-bench-check-XXXXXX";
    const fs::path scratch = mkdtemp(pattern);
    // The folder is made in a child of its own: a spawned process's peak resident size starts
    // from its parent's (it runs in the parent's memory until it execs), which stays small so.
    const pid_t maker = fork();
    if (maker == 0) {
        MakeWorst(scratch / "worst");
        _exit(0);
    }
    int status = 0;
    if (maker < 0 || waitpid(maker, &status, 0) != maker || status != 0) {
        std::fprintf(stderr, "cannot make the worst folder\n");
        return 1;
    }
    Report("shipped assets/", fs::path(STAGE_SOURCE_DIR) / "assets", runs);
    Report("worst folder (goal: 0.3 s, 200 MB)", scratch / "worst", runs);
    fs::remove_all(scratch);
    return 0;
}
