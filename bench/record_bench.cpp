// How fast stage-record is, each figure next to its peer in the same run: runs without images (the
// null driver against a bare process doing the program's tick work alone, and against llvmpipe),
// their memory over a million ticks, the demo GIF (against ffmpeg's two-pass palettegen/paletteuse
// on the same frames and against gifsicle -O3 --lossy=1 run on our GIF) and PNG frames. Every row
// is the best of several runs taken in turns, so the ratios come from one run.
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

#include "bench/machine_load.h"
#include "tools/lib/gif/gif_decode.h"
#include "tools/lib/gif/gif_movie.h"

// Times child processes with Spawn and in-process work with Time, both of which fold their results
// into a Cost per contender. main first measures memory, then prepares the demo's frames as PNGs
// and pixels, then runs all contenders in interleaved rounds, and only after that reads the files
// they left for size, error and equality. The order matters, since later steps use files from
// earlier ones: gifsicle reads the recorder's GIF, and ffmpeg the selected PNGs. PrintRow and
// PrintTarget turn the costs into the report.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The demo's frame size. ReadRgba and MeanError refuse pictures of another size, so these must
// match what the recorder writes.
const int kW = 640;
const int kH = 480;
const int kDemoTicks = 720;
// 720 / 3 = 240 frames.
const int kGifFrames = kDemoTicks / 3;  // ticks 1, 4, 7, ... each shown 5/100 s
const int kRounds = 5;
const int kQuickTurns = 8;  // turns of the runs without images in each round

// The wall and CPU times belong to one run, the fastest, while slowestMs and maxRssKb span all
// successful runs. With ran and failed both false, the row counts as skipped.
struct Cost {
    // Larger than any real time, so the first run kept replaces it.
    double wallMs = 1e30;
    double cpuMs = 0;
    double slowestMs = 0;  // the slowest of the runs: how much the machine's load moves it
    // A size of 0 or less, and an error below 0, mean there is none; PrintRow leaves the column
    // blank.
    long bytes = 0;
    double mae = -1;
    long maxRssKb = 0;     // the largest peak resident memory of the runs
    bool ran = false;
    bool failed = false;
};

// Keeps the run with the least wall time.
void Keep(Cost& best, double wallMs, double cpuMs) {
    best.ran = true;
    best.slowestMs = std::max(best.slowestMs, wallMs);
    // The CPU time goes with the fastest run and isn't minimised by itself, so a row never mixes
    // two runs.
    if (wallMs < best.wallMs) {
        best.wallMs = wallMs;
        best.cpuMs = cpuMs;
    }
}

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Runs argv with env added, output to /dev/null; false unless it exits with 0.
bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, Cost& best) {
    // Builds the child's environment from ours, leaving out variables that env sets again, so that
    // a name doesn't appear twice with two values.
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string v = *e;
        bool replaced = false;
        // Compares up to and including the equals sign: for LP_NUM_THREADS=4 that is 15
        // characters. Taking the sign in keeps a longer name with the same beginning from
        // matching.
        for (const std::string& add : env) replaced |= v.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
        if (!replaced) envText.push_back(v);
    }
    envText.insert(envText.end(), env.begin(), env.end());
    // These arrays point into argv and envText, so neither may change until the spawn is done.
    // Both lists end with a null pointer, as exec requires.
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
    // The p variant searches PATH, which ffmpeg and gifsicle need because they are given by bare
    // name.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&actions);
    // A program that can't be started leaves best untouched: without other runs its row reads
    // skipped, not failed.
    if (rc != 0) return false;
    int status = 0;
    rusage usage = {};
    // Reaps this child and gets its own usage, so CPU time and memory don't mix with those of
    // earlier runs.
    wait4(pid, &status, 0, &usage);
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Death by a signal counts as a failure, like a nonzero exit status.
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok) Keep(best, wall, Ms(usage.ru_utime) + Ms(usage.ru_stime));
    if (ok) best.maxRssKb = std::max(best.maxRssKb, usage.ru_maxrss);
    best.failed |= !ok;
    return ok;
}

double SelfCpuMs() {
    // Covers all threads of this process, so the CPU time of a threaded function can exceed its
    // wall time.
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

void Time(const std::function<bool()>& fn, Cost& best) {
    // The in-process counterpart of Spawn: CPU time is the difference of two readings, because the
    // process's total also holds everything done before. Memory isn't recorded.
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
    // Walks the entries between colons. For /usr/bin:/bin it tries positions 0 to 8, then 9 to 13,
    // and stops when at becomes 14, past the end.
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
    // Set before the size is computed, because PNG_IMAGE_SIZE depends on the format: 640 * 480 * 4
    // = 1,228,800 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    // The dimensions are checked before decoding, so a picture of another size returns false
    // without its pixels being read.
    bool ok = image.width == kW && image.height == kH &&
              png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    // Needed for the case where the size check stopped the read, which leaves libpng's state
    // allocated.
    png_image_free(&image);
    return ok;
}

// Mean absolute error per channel of the GIF's screen at each frame's time against the frame.
double MeanError(const std::string& gifPath, const std::vector<std::vector<uint8_t>>& frames) {
    DecodedGif gif;
    // -1 stands for no result, which no real mean can be; PrintRow then shows no error.
    if (!DecodeGif(gifPath, gif) || gif.width != kW || gif.height != kH) return -1;
    // Holds, for each hundredth of a second, the index of the picture on show. Comparing by time
    // lets an encoder merge equal frames without being charged for it.
    std::vector<int> shown = PictureOfEachHundredth(gif);
    double sum = 0;
    size_t count = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        // Frame k starts at 5 * k hundredths, so the last, 239, is looked up at 1195. A GIF that
        // ends sooner gives no result.
        if (5 * k >= shown.size()) return -1;
        const std::vector<uint8_t>& screen = gif.screens[shown[5 * k]];
        for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
            // The decoded screen has three bytes per pixel and the frame four, hence the two
            // strides; alpha is left out.
            for (int c = 0; c < 3; ++c) sum += std::abs(int(screen[i * 3 + c]) - int(frames[k][i * 4 + c]));
        }
        count += static_cast<size_t>(kW) * kH * 3;
    }
    return sum / count;
}

long FileSize(const std::string& path) {
    struct stat st;
    // A missing file gives -1, which PrintRow treats as no size.
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void PrintRow(const char* name, const Cost& c, const Cost* against) {
    if (!c.ran) {
        std::printf("  %-46s %s\n", name, c.failed ? "failed" : "skipped");
        return;
    }
    // One failed run voids the whole row, even if others succeeded and left times.
    if (c.failed) {
        std::printf("  %-46s a run failed\n", name);
        return;
    }
    std::printf("  %-46s %8.1f %8.1f %8.1f", name, c.wallMs, c.slowestMs, c.cpuMs);
    if (c.bytes > 0) std::printf(" %8.0f", c.bytes / 1024.0); else std::printf(" %8s", "");
    if (c.mae >= 0) std::printf(" %8.5f", c.mae); else std::printf(" %8s", "");
    // The pointer comparison keeps a row from being measured against itself.
    if (against != nullptr && against->ran && against != &c) {
        std::printf("  %6.2fx wall %6.2fx CPU", c.wallMs / against->wallMs,
                    against->cpuMs > 0 ? c.cpuMs / against->cpuMs : 0.0);
        if (c.bytes > 0 && against->bytes > 0) std::printf(" %6.3fx size", double(c.bytes) / against->bytes);
    }
    std::printf("\n");
}

bool SameFile(const std::string& a, const std::string& b) {
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa != nullptr && fb != nullptr;
    while (same) {
        int ca = std::fgetc(fa), cb = std::fgetc(fb);
        // Compared before the test for the end, so a file that is a prefix of the other counts as
        // different: one side gives EOF, the other a byte. If either file can't be opened, the
        // answer is false.
        same = ca == cb;
        if (ca == EOF) break;
    }
    if (fa != nullptr) std::fclose(fa);
    if (fb != nullptr) std::fclose(fb);
    return same;
}

void PrintTarget(const char* what, bool met) { std::printf("  target %s: %s\n", what, met ? "met" : "MISSED"); }

}  // namespace

int main() {
    PrintMachineLoad("at the start");
    const std::string recorder = std::string(STAGE_BUILD_DIR) + "/stage-record";
    const std::string bare = std::string(STAGE_BUILD_DIR) + "/stage-bench-bare";
    const std::string keys = std::string(STAGE_SOURCE_DIR) + "/tools/demo/demo_keys.txt";
    char pattern[] = "/tmp/stage-bench-record-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string scratch = pattern;
    const std::string run = scratch + "/run";
    // The recorder works on a copy of the assets in the scratch folder, which goes away as a whole
    // at the end.
    fs::copy(std::string(STAGE_SOURCE_DIR) + "/assets", run, fs::copy_options::recursive);
    // hardware_concurrency may return 0 when the count is unknown; that becomes 1.
    const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    const bool ffmpeg = OnPath("ffmpeg");
    const bool gifsicle = OnPath("gifsicle");

    // Memory: a thousand ticks against a million, without a trace (it would take 600 MB). First,
    // while this process is small: a spawned child's peak counts this process's memory too.
    Cost shortMem, millionMem;
    Spawn({recorder, "--dir", run, "--ticks", "1000"}, {}, shortMem);
    Spawn({recorder, "--dir", run, "--ticks", "1000000"}, {}, millionMem);

    // The demo's frames as the GIF shows them (ticks 1, 4, 7, ...), from PNGs of every tick.
    std::printf("stage-bench-record: preparing the demo's %d frames...\n", kGifFrames);
    Cost prep;
    // The rest is compared against these frames, so a failure here ends the benchmark.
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
        // Frame k comes from tick 1 + 3 * k, and is renumbered without gaps for ffmpeg's input
        // pattern: k = 0 turns tick 1 into f00001, k = 239 turns tick 718 into f00240.
        std::snprintf(from, sizeof from, "/all/tick_%05d.png", 1 + 3 * k);
        std::snprintf(to, sizeof to, "/sel/f%05d.png", k + 1);
        fs::copy_file(scratch + from, scratch + to);
        if (!ReadRgba(scratch + from, frames[k])) return 1;
    }

    const std::vector<std::string> quick = {recorder, "--dir", run, "--ticks", "3000", "--trace", scratch + "/t.csv"};
    std::vector<std::string> quickDrawn = quick;
    // Replaces the trace path, which is still the last argument here; once --raster is appended,
    // back() would be that flag. Separate trace files are what allow the comparison after the
    // rounds.
    quickDrawn.back() = scratch + "/t-drawn.csv";
    quickDrawn.push_back("--raster");
    // The same ticks' work in a process of its own without window or OpenGL: the floor.
    const std::vector<std::string> quickBare = {bare, run, "3000", scratch + "/t-bare.csv"};

    const std::vector<std::string> gifRun = {recorder, "--dir", run, "--ticks", std::to_string(kDemoTicks), "--keys",
                                             keys, "--gif", scratch + "/run.gif"};
    const std::vector<std::string> pngRun = {recorder, "--dir", run, "--ticks", std::to_string(kDemoTicks), "--keys",
                                             keys, "--png", scratch + "/every3", "--every", "3"};
    // 20 frames a second is the same 5/100 s per frame as the recorder's GIF. The stream is split
    // because palettegen has to see all of it before paletteuse can map the first picture.
    const std::vector<std::string> ffmpegRun = {
        "ffmpeg", "-v", "error", "-y", "-framerate", "20", "-i", scratch + "/sel/f%05d.png", "-filter_complex",
        "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse", scratch + "/ffmpeg.gif"};
    // gifsicle's strongest optimisation with its least lossy setting, on the recorder's own GIF.
    const std::vector<std::string> gifsicleRun = {"gifsicle", "-O3", "--lossy=1", scratch + "/run.gif", "-o",
                                                  scratch + "/gifsicle.gif"};
    // llvmpipe's rasteriser threads: 0 (the recorder's choice: on the program's own thread), 1, 2,
    // 4, and one per core (Mesa's default).
    const std::vector<std::string> threads = {"0", "1", "2", "4", cores};
    // Indexes into threads: the first entry is the recorder's own choice, the last the machine's
    // core count.
    const size_t kNow = 0, kPerCore = threads.size() - 1;

    Cost noop, floor, encNow, encFfmpeg, optGifsicle;
    std::vector<Cost> drawn(threads.size()), gif(threads.size()), png(threads.size());
    // Each round gives every contender a turn, so a busy spell on the machine falls on all of them
    // and not on one.
    for (int round = 0; round < kRounds; ++round) {
        // Runs of a few milliseconds: many turns, so that the best of each is one the load spared.
        for (int turn = 0; turn < kQuickTurns; ++turn) {
            Spawn(quickBare, {}, floor);
            Spawn(quick, {}, noop);
        }
        for (size_t t = 0; t < threads.size(); ++t) {
            // Passed through the environment, where it overrides a value inherited from ours.
            std::vector<std::string> env = {"LP_NUM_THREADS=" + threads[t]};
            Spawn(quickDrawn, env, drawn[t]);
            Spawn(gifRun, env, gif[t]);
            Spawn(pngRun, env, png[t]);
        }
        // Encodes frames already in memory, so this leaves out simulation and drawing, which the
        // whole --gif runs include. A failed begin or end marks the cost as failed.
        Time([&] {
            GifMovie m;
            if (!GifBegin(m, scratch + "/now.gif", kW, kH)) return false;
            for (const auto& f : frames) GifAddFrame(m, f.data(), 5);
            return GifEnd(m);
        }, encNow);
        if (round < 2 && ffmpeg) Spawn(ffmpegRun, {}, encFfmpeg);  // ffmpeg takes seconds of every core
        // Comes after the recorder's GIF runs of the same round because it reads run.gif.
        if (round < 2 && gifsicle) Spawn(gifsicleRun, {}, optGifsicle);
    }
    // Each run overwrites its trace, so this compares the files of the last round. The drawn one
    // is from the last thread setting.
    const bool sameTrace = SameFile(scratch + "/t.csv", scratch + "/t-bare.csv") &&
                           SameFile(scratch + "/t.csv", scratch + "/t-drawn.csv");
    // All thread settings write the same run.gif, so the file measured here is that of the last
    // run. Only the row marked now gets a size and an error.
    gif[kNow].bytes = FileSize(scratch + "/run.gif");
    gif[kNow].mae = MeanError(scratch + "/run.gif", frames);
    encNow.bytes = FileSize(scratch + "/now.gif");
    encNow.mae = MeanError(scratch + "/now.gif", frames);
    if (encFfmpeg.ran) {
        encFfmpeg.bytes = FileSize(scratch + "/ffmpeg.gif");
        encFfmpeg.mae = MeanError(scratch + "/ffmpeg.gif", frames);
    }
    if (optGifsicle.ran) {
        optGifsicle.bytes = FileSize(scratch + "/gifsicle.gif");
        optGifsicle.mae = MeanError(scratch + "/gifsicle.gif", frames);
    }
    // Ours followed by gifsicle, as one would run the pair: the best of each, added.
    Cost pair = optGifsicle;
    if (pair.ran) {
        pair.wallMs += gif[kNow].wallMs;
        pair.slowestMs += gif[kNow].slowestMs;
        pair.cpuMs += gif[kNow].cpuMs;
    }

    std::printf("\nBest of %d runs each (the bare process and the null driver: of %d; ffmpeg and gifsicle: of\n"
                "2), taken in turns, on %s cores; 'slowest' is the slowest of those runs. Ratios: this row\n"
                "against the row its section names. MAE/ch: mean absolute error per channel of the decoded\n"
                "GIF against the frames, over all frames.\n",
                kRounds, kRounds * kQuickTurns, cores.c_str());
    PrintMachineLoad("at the end");
    std::printf("\n");
    std::printf("  %-46s %8s %8s %8s %8s %8s\n", "", "wall ms", "slowest", "CPU ms", "KiB", "MAE/ch");
    // With a peer given, every row is set against it. Without one, the rows are set against the
    // first, which itself shows no ratio.
    auto threadRows = [&](const std::vector<Cost>& costs, const Cost* against) {
        for (size_t t = 0; t < threads.size(); ++t) {
            std::string name = "llvmpipe, LP_NUM_THREADS=" + threads[t] +
                               (t == kNow ? " (now)" : t == kPerCore ? " (one per core)" : "");
            PrintRow(name.c_str(), costs[t], against != nullptr ? against : t == kNow ? nullptr : &costs[kNow]);
        }
    };
    std::printf("stage-record --ticks 3000 --trace, no images, whole process; ratios against the bare process\n");
    PrintRow("bare process: the ticks' work alone (floor)", floor, nullptr);
    PrintRow("null driver (now)", noop, &floor);
    std::printf("  ratios against the null driver:\n");
    threadRows(drawn, &noop);
    // The ran flags matter: two costs that never ran both hold 1e30, and 1e30 <= 2e30 would pass
    // as met.
    PrintTarget("null driver <= 2x the bare process", floor.ran && noop.ran && noop.wallMs <= 2 * floor.wallMs);
    std::printf("  the trace of all three %s\n", sameTrace ? "is the same, byte for byte" : "DIFFERS");
    // Both peaks include the program's fixed footprint, so the difference leaves what the
    // additional ticks cost. The limit below is 20 * 1024 = 20480 KiB.
    const long growthKb = millionMem.maxRssKb - shortMem.maxRssKb;
    std::printf("stage-record without images, peak resident memory\n"
                "  1,000 ticks %ld KiB, 1,000,000 ticks %ld KiB: %+ld KiB over 999,000 ticks (%.1f s)\n",
                shortMem.maxRssKb, millionMem.maxRssKb, growthKb, millionMem.wallMs / 1000);
    PrintTarget("<= 20 MB growth over a million ticks", shortMem.ran && millionMem.ran && growthKb <= 20 * 1024);
    std::printf("Demo, 720 ticks, --gif, whole run; ratios against the row marked now\n");
    threadRows(gif, nullptr);
    if (gifsicle) {
        PrintRow("gifsicle -O3 --lossy=1 on ours, alone", optGifsicle, &gif[kNow]);
        PrintRow("ours, then gifsicle -O3 --lossy=1", pair, &gif[kNow]);
    } else {
        std::printf("  gifsicle not found: its rows are skipped (a benchmark-only dependency)\n");
    }
    std::printf("GIF encoders on the same %d frames (in memory; ffmpeg from PNGs)\n", kGifFrames);
    PrintRow("whole-clip palette (now)", encNow, nullptr);
    if (ffmpeg) {
        PrintRow("ffmpeg palettegen + paletteuse", encFfmpeg, &encNow);
    } else {
        std::printf("  ffmpeg not found: its row is skipped (a benchmark-only dependency)\n");
    }
    std::printf("Demo, 720 ticks, --png --every 3\n");
    threadRows(png, nullptr);
    std::printf("\nTargets of the demo GIF:\n");
    PrintTarget("whole run <= 1000 ms wall", gif[kNow].ran && gif[kNow].wallMs <= 1000);
    // Both sizes have to exist before they are divided and compared; otherwise this target isn't
    // printed at all.
    if (optGifsicle.ran && gif[kNow].bytes > 0) {
        std::printf("  size: %.1f KiB, gifsicle -O3 --lossy=1 on it %.1f KiB (%.3fx)\n", gif[kNow].bytes / 1024.0,
                    optGifsicle.bytes / 1024.0, double(gif[kNow].bytes) / optGifsicle.bytes);
        PrintTarget("no larger than gifsicle -O3 --lossy=1 makes it", gif[kNow].bytes <= optGifsicle.bytes);
    }
    if (encFfmpeg.ran && gif[kNow].mae >= 0) {
        std::printf("  error: %.5f, ffmpeg's %.5f per channel\n", gif[kNow].mae, encFfmpeg.mae);
        PrintTarget("error no worse than ffmpeg's", gif[kNow].mae <= encFfmpeg.mae);
    }
    fs::remove_all(scratch);
    return 0;
}
