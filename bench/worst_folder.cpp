// The checker's worst folder: scripts that never repeat a state and end in 16 MB of long lines,
// and frames of the largest size, so that every part of the check does the most it can.
#include "bench/worst_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/frames.h"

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

}  // namespace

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
