// How fast stage-record is, next to llvmpipe's rasteriser threads and, for GIFs, next to ffmpeg:
// runs without images (no-op driver against llvmpipe), the demo GIF (the GIF writer against
// ffmpeg's two-pass palettegen/paletteuse on the same frames) and PNG frames. Every row is the
// best of several runs taken in turns, so the ratios come from one run.
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/gif/gif_decode.h"
#include "tools/gif/gif_movie.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const int kW = 640;
const int kH = 480;
const int kDemoTicks = 720;
const int kGifFrames = kDemoTicks / 3;  // ticks 1, 4, 7, ... each shown 5/100 s
const int kRounds = 5;

struct Cost {
    double wallMs = 1e30;
    double cpuMs = 0;
    double slowestMs = 0;  // the slowest of the runs: how much the machine's load moves it
    long bytes = 0;
    double mae = -1;
    bool ran = false;
    bool failed = false;
};

// Keeps the run with the least wall time.
void Keep(Cost& best, double wallMs, double cpuMs) {
    best.ran = true;
    best.slowestMs = std::max(best.slowestMs, wallMs);
    if (wallMs < best.wallMs) {
        best.wallMs = wallMs;
        best.cpuMs = cpuMs;
    }
}

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Runs argv with env added, output to /dev/null; false unless it exits with 0.
bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, Cost& best) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string v = *e;
        bool replaced = false;
        for (const std::string& add : env) replaced |= v.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
        if (!replaced) envText.push_back(v);
    }
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> args, envs;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : envText) envs.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envs.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok) Keep(best, wall, Ms(usage.ru_utime) + Ms(usage.ru_stime));
    best.failed |= !ok;
    return ok;
}

double SelfCpuMs() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

void Time(const std::function<bool()>& fn, Cost& best) {
    double cpu = SelfCpuMs();
    auto start = std::chrono::steady_clock::now();
    bool ok = fn();
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ok) Keep(best, wall, SelfCpuMs() - cpu);
    best.failed |= !ok;
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

bool ReadRgba(const std::string& path, std::vector<uint8_t>& out) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    bool ok = image.width == kW && image.height == kH &&
              png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

// Mean absolute error per channel of the GIF's screen at each frame's time against the frame.
double MeanError(const std::string& gifPath, const std::vector<std::vector<uint8_t>>& frames) {
    DecodedGif gif;
    if (!DecodeGif(gifPath, gif) || gif.width != kW || gif.height != kH) return -1;
    std::vector<int> shown = PictureOfEachHundredth(gif);
    double sum = 0;
    size_t count = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        if (5 * k >= shown.size()) return -1;
        const std::vector<uint8_t>& screen = gif.screens[shown[5 * k]];
        for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(screen[i * 3 + c]) - int(frames[k][i * 4 + c]));
        }
        count += static_cast<size_t>(kW) * kH * 3;
    }
    return sum / count;
}

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void PrintRow(const char* name, const Cost& c, const Cost* against) {
    if (!c.ran) {
        std::printf("  %-46s %s\n", name, c.failed ? "failed" : "skipped");
        return;
    }
    if (c.failed) {
        std::printf("  %-46s a run failed\n", name);
        return;
    }
    std::printf("  %-46s %8.0f %8.0f %8.0f", name, c.wallMs, c.slowestMs, c.cpuMs);
    if (c.bytes > 0) std::printf(" %8.0f", c.bytes / 1024.0); else std::printf(" %8s", "");
    if (c.mae >= 0) std::printf(" %8.5f", c.mae); else std::printf(" %8s", "");
    if (against != nullptr && against->ran && against != &c) {
        std::printf("  %6.2fx wall %6.2fx CPU", c.wallMs / against->wallMs, c.cpuMs / against->cpuMs);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    const std::string recorder = std::string(STAGE_BUILD_DIR) + "/stage-record";
    const std::string keys = std::string(STAGE_SOURCE_DIR) + "/tools/demo/demo_keys.txt";
    char pattern[] = "/tmp/stage-bench-record-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string scratch = pattern;
    const std::string run = scratch + "/run";
    fs::copy(std::string(STAGE_SOURCE_DIR) + "/assets", run, fs::copy_options::recursive);
    const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    const bool ffmpeg = OnPath("ffmpeg");

    // The demo's frames as the GIF shows them (ticks 1, 4, 7, ...), from PNGs of every tick.
    std::printf("stage-bench-record: preparing the demo's %d frames...\n", kGifFrames);
    Cost prep;
    if (!Spawn({recorder, "--dir", run, "--ticks", std::to_string(kDemoTicks), "--keys", keys, "--png",
                scratch + "/all"},
               {}, prep)) {
        std::fprintf(stderr, "stage-bench-record: %s failed\n", recorder.c_str());
        return 1;
    }
    fs::create_directories(scratch + "/sel");
    std::vector<std::vector<uint8_t>> frames(kGifFrames);
    for (int k = 0; k < kGifFrames; ++k) {
        char from[64], to[64];
        std::snprintf(from, sizeof from, "/all/tick_%05d.png", 1 + 3 * k);
        std::snprintf(to, sizeof to, "/sel/f%05d.png", k + 1);
        fs::copy_file(scratch + from, scratch + to);
        if (!ReadRgba(scratch + from, frames[k])) return 1;
    }

    const std::vector<std::string> quick = {recorder, "--dir", run, "--ticks", "3000", "--trace", scratch + "/t.csv"};
    std::vector<std::string> quickDrawn = quick;
    quickDrawn.push_back("--raster");
    const std::vector<std::string> gifRun = {recorder, "--dir", run, "--ticks", std::to_string(kDemoTicks), "--keys",
                                             keys, "--gif", scratch + "/run.gif"};
    const std::vector<std::string> pngRun = {recorder, "--dir", run, "--ticks", std::to_string(kDemoTicks), "--keys",
                                             keys, "--png", scratch + "/every3", "--every", "3"};
    const std::vector<std::string> ffmpegRun = {
        "ffmpeg", "-v", "error", "-y", "-framerate", "20", "-i", scratch + "/sel/f%05d.png", "-filter_complex",
        "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", scratch + "/ffmpeg.gif"};
    // llvmpipe's rasteriser threads: 0 (the recorder's choice: on the program's own thread), 1, 2,
    // 4, and one per core (Mesa's default).
    const std::vector<std::string> threads = {"0", "1", "2", "4", cores};
    const size_t kNow = 0, kPerCore = threads.size() - 1;

    Cost noop, encNow, encFfmpeg;
    std::vector<Cost> drawn(threads.size()), gif(threads.size()), png(threads.size());
    for (int round = 0; round < kRounds; ++round) {
        Spawn(quick, {}, noop);
        for (size_t t = 0; t < threads.size(); ++t) {
            std::vector<std::string> env = {"LP_NUM_THREADS=" + threads[t]};
            Spawn(quickDrawn, env, drawn[t]);
            Spawn(gifRun, env, gif[t]);
            Spawn(pngRun, env, png[t]);
        }
        Time([&] {
            GifMovie m;
            if (!GifBegin(m, scratch + "/now.gif", kW, kH)) return false;
            for (const auto& f : frames) GifAddFrame(m, f.data(), 5);
            return GifEnd(m);
        }, encNow);
        if (round < 2 && ffmpeg) Spawn(ffmpegRun, {}, encFfmpeg);  // ffmpeg takes seconds of every core
    }
    gif[kNow].bytes = FileSize(scratch + "/run.gif");
    gif[kNow].mae = MeanError(scratch + "/run.gif", frames);
    encNow.bytes = FileSize(scratch + "/now.gif");
    encNow.mae = MeanError(scratch + "/now.gif", frames);
    if (encFfmpeg.ran) {
        encFfmpeg.bytes = FileSize(scratch + "/ffmpeg.gif");
        encFfmpeg.mae = MeanError(scratch + "/ffmpeg.gif", frames);
    }

    std::printf("\nBest of %d runs each (ffmpeg: of 2), taken in turns, on %s\n"
                "cores; 'slowest' is the slowest of those runs. Ratios: this row against the row marked now\n"
                "(or the no-op run). MAE/ch: mean absolute error per channel of the decoded GIF against the\n"
                "frames, over all frames.\n\n",
                kRounds, cores.c_str());
    std::printf("  %-46s %8s %8s %8s %8s %8s\n", "", "wall ms", "slowest", "CPU ms", "KiB", "MAE/ch");
    auto threadRows = [&](const std::vector<Cost>& costs, const Cost* against) {
        for (size_t t = 0; t < threads.size(); ++t) {
            std::string name = "llvmpipe, LP_NUM_THREADS=" + threads[t] +
                               (t == kNow ? " (now)" : t == kPerCore ? " (one per core)" : "");
            PrintRow(name.c_str(), costs[t], against != nullptr ? against : t == kNow ? nullptr : &costs[kNow]);
        }
    };
    std::printf("stage-record --ticks 3000 --trace, no images (target <= 167 ms wall)\n");
    PrintRow("no-op driver (now)", noop, nullptr);
    threadRows(drawn, &noop);
    std::printf("Demo, 720 ticks, --gif (targets <= 1000 ms wall, <= 2000 ms CPU, <= 400 KB)\n");
    threadRows(gif, nullptr);
    std::printf("GIF encoders on the same %d frames (in memory; ffmpeg from PNGs)\n", kGifFrames);
    PrintRow("whole-clip palette (now)", encNow, nullptr);
    if (ffmpeg) {
        PrintRow("ffmpeg palettegen + paletteuse", encFfmpeg, &encNow);
    } else {
        std::printf("  ffmpeg not found: its row is skipped (a benchmark-only dependency)\n");
    }
    std::printf("Demo, 720 ticks, --png --every 3\n");
    threadRows(png, nullptr);
    if (encFfmpeg.ran && encNow.mae >= 0) {
        std::printf("\nGIF error against ffmpeg's: %.5f vs %.5f per channel (%s)\n", encNow.mae, encFfmpeg.mae,
                    encNow.mae <= encFfmpeg.mae ? "no worse" : "WORSE");
    }
    fs::remove_all(scratch);
    return 0;
}
