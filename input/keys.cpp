// The current keyboard tables and the key release.
#include "input/keys.h"

#include <cstring>

namespace {

KeyTables* current = nullptr;

}  // namespace

bool operator==(const KeyTables& a, const KeyTables& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

KeyTables& CurrentKeys() { return *current; }

KeyTables* SetCurrentKeys(KeyTables* state) {
    KeyTables* was = current;
    current = state;
    return was;
}

void ReleaseKeys() {
    KeyTables& k = CurrentKeys();
    for (int code = 0; code < 256; ++code) {
        if (k.rel[code]) k.key[code] = 0;
    }
}
