// stage-check's worst case: a folder made to cost it the most (three script files of over 16 MB,
// the most the checker reads, whose steps never repeat a state, and 27 frames of 2048 x 2048
// pixels), next to the shipped assets/; each checked by the stage-check process, with its wall
// time and peak resident memory. Run: build/stage-bench-check [RUNS].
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

#include "gfx/frames.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// A clear 2048 x 2048 32-bit frame with one opaque run in its bottom row, moved along by n, so
// that the walk's feet are measured from all of it.
std::string Frame(int n) {
    const int size = 2048;
    std::string f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(size & 0xFF), char(size >> 8), char(size & 0xFF),
                     char(size >> 8), 32, 8};
    std::string pixels(size_t{size} * size * 4, '\0');
    for (int x = 900 - 30 * n; x < 940 - 30 * n; ++x) pixels[size_t(x) * 4 + 3] = char(255);
    return f + pixels;
}

void MakeWorst(const fs::path& dir) {
    fs::create_directories(dir / "Scripts");
    fs::create_directories(dir / "Data");
    fs::create_directories(dir / "PNG9");
    // Past the 128th line: long lines up to the 16 MB the checker reads of a file.
    const std::string tail = Repeat(std::string(300, '7') + "\n", (16u << 20) / 301 + 16);
    // Idle: 126 steps that count in a free register a tick, so no tick repeats the one before.
    Write(dir / "Scripts/scr_idle.txt", Repeat("209,1\n", 126) + "101,1\n115,-1\n" + tail);
    // Walk: frames and waits, then a switch to the step that entry holds, raised every pass.
    std::string walk;
    for (int i = 0; i < 11; ++i) walk += "102," + std::to_string(14 + i) + "\n101,3\n";
    Write(dir / "Scripts/scr_walk.txt", "105,2\n107,-2\n106,0\n" + walk + Repeat("215,0\n", 60) +
                                            "203,1\n201,1\n104,2\n" + Repeat("209,1\n", 30) + "115,-1\n" + tail);
    // Turn: entry raised and switched to at every step, through the whole table.
    Write(dir / "Scripts/scr_turn.txt", Repeat("203,1\n101,1\n104,3\n", 42) + "115,-1\n" + tail);
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) Write(dir / FramePath(slot), Frame(slot % 12));
    fs::copy_file(fs::path(STAGE_SOURCE_DIR) / "assets/PNG9/hk01_01.png", dir / "PNG9/hk01_01.png");
}

struct Measured {
    double wallMs;
    long maxRssKb;
};

Measured Check(const fs::path& dir) {
    const std::string tool = std::string(STAGE_BUILD_DIR) + "/stage-check";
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

void Report(const char* what, const fs::path& dir, int runs) {
    std::vector<double> wall;
    long rss = 0;
    for (int i = 0; i < runs; ++i) {
        const Measured m = Check(dir);
        wall.push_back(m.wallMs);
        rss = std::max(rss, m.maxRssKb);
    }
    std::sort(wall.begin(), wall.end());
    std::printf("%-40s best %8.1f ms  worst %8.1f ms  peak resident %7.1f MB\n", what, wall.front(), wall.back(),
                rss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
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
    Report("worst folder (goal: 2 s, 200 MB)", scratch / "worst", runs);
    fs::remove_all(scratch);
    return 0;
}
