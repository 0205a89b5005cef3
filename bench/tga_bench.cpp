// How fast the TGA decode of LoadTGA (file to red-green-blue(-alpha) pixels, no upload) is, next
// to stb_image's stbi_load and to a plain read of the same bytes, on the 27 frames and one
// 2048 x 2048 32-bit image. Prints each case side by side with the ratios and the targets.
#include <benchmark/benchmark.h>
#include <unistd.h>

// stb_image as its users build it: the header's implementation compiled into this file (at -O2,
// see bench/CMakeLists.txt), its functions static, so no library's stbi_load (SOIL exports an old
// copy of its own) can stand in for it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/machine_load.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "gfx/tga_decode.h"

namespace fs = std::filesystem;

namespace {

struct Set {
    std::vector<std::string> paths;
    std::vector<size_t> sizes;  // file sizes, for the plain read
    size_t bytes = 0;
};

Set frames, large;
std::string scratch;  // temporary folder for generated files

void WriteTga(const std::string& path, int width, int height, unsigned seed) {
    std::vector<unsigned char> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       static_cast<unsigned char>(width & 0xFF),
                                       static_cast<unsigned char>(width >> 8),
                                       static_cast<unsigned char>(height & 0xFF),
                                       static_cast<unsigned char>(height >> 8), 32, 8};
    size_t size = static_cast<size_t>(width) * height * 4;
    for (size_t i = 0; i < size; ++i) file.push_back(static_cast<unsigned char>((i * 2654435761u + seed) >> 13));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

void Add(Set& set, const std::string& path) {
    set.paths.push_back(path);
    set.sizes.push_back(static_cast<size_t>(fs::file_size(path)));
    set.bytes += set.sizes.back();
}

// The 27 frames from assets/Data when they are all there, otherwise 27 generated 128 x 128
// 32-bit frames; and a generated 2048 x 2048 32-bit image.
void PrepareFiles() {
    char pattern[] = "/tmp/stage-bench-XXXXXX";
    scratch = mkdtemp(pattern);
    std::vector<std::string> shipped;
    // The program's own frame files.
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        const std::string name = std::string(STAGE_SOURCE_DIR) + "/assets/" + FramePath(slot);
        if (fs::exists(name)) shipped.push_back(name);
    }
    if (shipped.size() == static_cast<size_t>(FRAME_SLOTS)) {
        for (const std::string& p : shipped) Add(frames, p);
        std::printf("frames: the 27 files of assets/Data\n");
    } else {
        for (int i = 0; i < FRAME_SLOTS; ++i) {
            std::string p = scratch + "/frame" + std::to_string(i) + ".tga";
            WriteTga(p, 128, 128, static_cast<unsigned>(i));
            Add(frames, p);
        }
        std::printf("frames: 27 generated 128 x 128 32-bit files\n");
    }
    std::string big = scratch + "/large.tga";
    WriteTga(big, 2048, 2048, 99);
    Add(large, big);
}

// Decodes every file with both and compares the pixels: ours keep the file's row order (OpenGL's,
// bottom row first for the usual bottom-left origin), stb_image's come top row first. False (and
// a line saying where) at the first difference.
bool SamePixels(const Set& set) {
    for (const std::string& path : set.paths) {
        TextureImage ours = {};
        int w = 0, h = 0, channels = 0;
        unsigned char* stb = stbi_load(path.c_str(), &w, &h, &channels, 0);
        bool ok = DecodeTGAFile(&ours, path.c_str()) && stb != nullptr && w == ours.width &&
                  h == ours.height && channels * 8 == static_cast<int>(ours.bpp);
        if (ok) {
            unsigned char descriptor = 0;
            std::FILE* f = std::fopen(path.c_str(), "rb");
            ok = f != nullptr && std::fseek(f, 17, SEEK_SET) == 0 && std::fread(&descriptor, 1, 1, f) == 1;
            if (f != nullptr) std::fclose(f);
            const bool bottomFirst = (descriptor & 0x20) == 0;
            const size_t row = static_cast<size_t>(w) * channels;
            for (int y = 0; ok && y < h; ++y) {
                const unsigned char* a = ours.pixels + row * y;
                const unsigned char* b = stb + row * (bottomFirst ? h - 1 - y : y);
                ok = std::memcmp(a, b, row) == 0;
            }
        }
        std::free(ours.pixels);
        stbi_image_free(stb);
        if (!ok) {
            std::printf("stage-bench-tga: stb_image's pixels differ from ours in %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

void Decode(benchmark::State& state, const Set* set) {
    for (auto _ : state) {
        for (const std::string& path : set->paths) {
            TextureImage image = {};
            if (!DecodeTGAFile(&image, path.c_str())) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(image.pixels);
            std::free(image.pixels);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set->bytes));
}

void Stb(benchmark::State& state, const Set* set) {
    for (auto _ : state) {
        for (const std::string& path : set->paths) {
            int w = 0, h = 0, channels = 0;
            unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
            if (pixels == nullptr) state.SkipWithError("stbi_load failed");
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set->bytes));
}

// Opens the file, reads all its bytes into a new buffer of its known size, closes it.
void PlainRead(benchmark::State& state, const Set* set) {
    for (auto _ : state) {
        for (size_t i = 0; i < set->paths.size(); ++i) {
            std::FILE* f = std::fopen(set->paths[i].c_str(), "rb");
            unsigned char* buffer = static_cast<unsigned char*>(std::malloc(set->sizes[i]));
            if (f == nullptr || std::fread(buffer, 1, set->sizes[i], f) != set->sizes[i])
                state.SkipWithError("read failed");
            if (f != nullptr) std::fclose(f);
            benchmark::DoNotOptimize(buffer);
            std::free(buffer);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set->bytes));
}

// The console output, plus the best real time per iteration of every case, kept by name: on a
// busy machine the best of several repetitions is the one least disturbed by other work.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" &&
                !run.error_occurred)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() /
                                                      benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintComparison(const Collector& c, const std::string& what) {
    auto at = [&](const std::string& name) {
        auto it = c.seconds.find(name + "/" + what);
        return it == c.seconds.end() ? 0.0 : it->second;
    };
    double decode = at("decode"), stb = at("stbi_load"), plain = at("plain_read");
    if (decode <= 0) return;
    std::printf("%-7s decode %9.1f us", what.c_str(), decode * 1e6);
    if (stb > 0) {
        double faster = stb / decode;
        std::printf("   stbi_load %9.1f us   stb/decode %5.2fx (target >= 2.5: %s)", stb * 1e6, faster,
                    faster >= 2.5 ? "met" : "MISSED");
    }
    if (plain > 0) {
        double overRead = decode / plain;
        std::printf("   plain read %8.1f us   decode/read %4.2fx (target <= 1.5: %s)", plain * 1e6,
                    overRead, overRead <= 1.5 ? "met" : "MISSED");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    PrintMachineLoad("at the start");
    PrepareFiles();
    std::printf("peer: stb_image %s from <stb/stb_image.h>, compiled into this benchmark (STB_IMAGE_STATIC, %s)\n",
                STB_PEER_VERSION, STB_PEER_FLAGS);
    std::error_code ignored;
    if (!SamePixels(frames) || !SamePixels(large)) {
        fs::remove_all(scratch, ignored);
        return 1;
    }
    std::printf("stb_image's pixels equal ours on every file\n");
    for (auto [name, set] : {std::pair{"frames", &frames}, {"large", &large}}) {
        std::string n = name;
        for (auto [what, run] : {std::pair{"decode/", Decode}, {"stbi_load/", Stb}, {"plain_read/", PlainRead}})
            benchmark::RegisterBenchmark((what + n).c_str(), run, set)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(9)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& v) {
                                        return *std::min_element(v.begin(), v.end());
                                    })
                ->ReportAggregatesOnly(true);
    }
    // Repetitions of the cases run interleaved, so a slow spell of the machine hits all of them.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\nBest of the repetitions, per pass over the files:\n");
    PrintComparison(collector, "frames");
    PrintComparison(collector, "large");
    PrintMachineLoad("at the end");
    benchmark::Shutdown();
    fs::remove_all(scratch, ignored);
    return 0;
}
