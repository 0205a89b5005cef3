// The current keyboard tables and the key release.
#include "input/keys.h"

#include <cstring>

KeyTables* currentKeys = nullptr;

bool operator==(const KeyTables& a, const KeyTables& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ReleaseKeys() {
    KeyTables& k = CurrentKeys();
    for (int code = 0; code < 256; ++code) {
        if (k.rel[code]) k.key[code] = 0;
    }
}
