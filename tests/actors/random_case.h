// Random script files and key timelines, and what the model (model.h) says for them, to run the
// real program on.
#ifndef STAGE_TESTS_ACTORS_RANDOM_CASE_H
#define STAGE_TESTS_ACTORS_RANDOM_CASE_H

#include <random>
#include <string>
#include <vector>

#include "model.h"

// Random script files: mostly well-formed steps on the registers that matter, with noise.
class Gen {
public:
    explicit Gen(unsigned seed) : rng_(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    std::string Line();
    std::string File();

private:
    std::string Step();
    long long Operand(int r);
    std::string Noise(int len);
    std::mt19937 rng_;
};

struct KeyEvent {
    int tick;  // 0-based: taken before the tick's controls
    bool down;
    unsigned char vk;
};

// One random run: the three script files (absent ones not written), the key timeline and what
// the model says for every tick: the 64 registers of characters 0, 1 and 2.
struct RandomCase {
    std::string files[3];
    bool present[3];
    std::vector<KeyEvent> events;
    model::World loaded;  // the model right after loading
    std::vector<std::vector<int32_t>> trace;
    std::vector<int> log;
    bool heavy = false;   // too many steps or log lines for a quick test
};

extern const char* const kScriptFiles[3];
extern const int kScriptSlots[3];

RandomCase MakeCase(unsigned seed, int ticks);
// The LogKind of every line of a log, -1 for other lines.
std::vector<int> LogKinds(const std::vector<std::string>& lines);

#endif
