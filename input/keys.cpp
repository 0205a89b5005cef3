// The keyboard tables compared, and the key release.
#include "input/keys.h"

#include <cstdint>
#include <cstring>

// Byte arrays leave no padding, so memcmp sees table contents only.
bool operator==(const KeyTables& a, const KeyTables& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ReleaseKeys() {
    KeyTables& k = CurrentKeys();
    const int kWord = static_cast<int>(sizeof(uint64_t));
    for (int first = 0; first < 256; first += kWord) {
        uint64_t down = 0, released = 0;
        // memcpy because the byte tables need not be aligned for uint64_t.
        std::memcpy(&down, k.key + first, sizeof down);
        std::memcpy(&released, k.rel + first, sizeof released);
        // Both words can be nonzero through different codes, say key[65] and rel[66], so the loop
        // still tests each code.
        if (down == 0 || released == 0) continue;
        for (int code = first; code < first + kWord; ++code) {
            if (k.rel[code]) k.key[code] = 0;
        }
    }
}
