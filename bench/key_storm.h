// A key storm for the benchmarks: the characters' own left and right keys, from the program's
// key table, going down and up at random.
#ifndef STAGE_BENCH_KEY_STORM_H
#define STAGE_BENCH_KEY_STORM_H

#include <cstdint>
#include <random>
#include <vector>

#include "actors/character.h"
#include "actors/controls.h"
#include "tools/lib/recording/timeline.h"

// One of the six character keys goes down or up every 1 to 30 ticks, up to tick ticks.
inline std::vector<TimelineEvent> RandomKeys(uint32_t ticks, unsigned seed) {
    int keys[2 * TEMP_OC];
    for (int i = 0; i < TEMP_OC; ++i) {
        keys[2 * i] = KC[i][KC_LEFT];
        keys[2 * i + 1] = KC[i][KC_RIGHT];
    }
    std::mt19937 random(seed);
    std::vector<TimelineEvent> events;
    bool down[2 * TEMP_OC] = {};
    for (uint32_t t = 1; t <= ticks; t += 1 + random() % 30) {
        int k = static_cast<int>(random() % (2 * TEMP_OC));
        events.push_back({t, down[k] ? EventKind::Up : EventKind::Down, keys[k], 0});
        down[k] = !down[k];
    }
    return events;
}

#endif
