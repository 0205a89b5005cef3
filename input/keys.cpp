// The keyboard tables and the key release.
#include "input/keys.h"

unsigned char key[256];
unsigned char rel[256];

void ReleaseKeys() {
    for (int code = 0; code < 256; ++code) {
        if (rel[code]) key[code] = 0;
    }
}
