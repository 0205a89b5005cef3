// An independent model of the script loader, the interpreter, the controls and the key
// tables, written straight from the rules they follow (the random cases it runs on are in
// random_case.h; the interpreter's fuzz target runs it too).
#ifndef STAGE_TESTS_ACTORS_MODEL_H
#define STAGE_TESTS_ACTORS_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

namespace model {

struct Scr {
    int32_t code[128] = {};
    int32_t opnd[128] = {};
};

enum LogKind { kInvalid, kRange, kNoWait };

struct World {
    Scr osc[64];
    int32_t obj[3][64] = {};
    unsigned char key[256] = {}, rel[256] = {};
    bool stalled[3] = {};  // reached the step bound; only waits until a script is forced
    std::vector<int> log;  // LogKind of every error line, in order
    int fails = 0;
    long long steps = 0;   // script steps run so far
};

Scr Parse(const std::string& bytes);
Scr Default();
void Place(World& w);
// ForceScript on character i: script n at step 0, no wait, no stall.
void Force(World& w, int i, int n);
void KeyMessage(World& w, bool down, unsigned char vk);
void Controls(World& w);
void Advance(World& w, int i);

}  // namespace model

#endif
