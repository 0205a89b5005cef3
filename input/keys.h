// The keyboard tables as one value, and the key release that ends every controls step.
#ifndef STAGE_INPUT_KEYS_H
#define STAGE_INPUT_KEYS_H

#include <utility>

// Indexed by virtual-key code. key: 1 while the key counts as down. rel: 1 once a key-up has
// arrived since the key's last key-down. The window procedure writes them, the controls read key.
struct KeyTables {
    unsigned char key[256];
    unsigned char rel[256];
};

bool operator==(const KeyTables& a, const KeyTables& b);
inline bool operator!=(const KeyTables& a, const KeyTables& b) { return !(a == b); }

// The tables the window procedure and the controls act on. SetCurrentKeys makes state current
// and returns the value that was; the program makes its own current at start.
extern KeyTables* currentKeys;
inline KeyTables& CurrentKeys() { return *currentKeys; }
inline KeyTables* SetCurrentKeys(KeyTables* state) { return std::exchange(currentKeys, state); }

// The last action of every controls step: clears key for every code whose rel is set.
void ReleaseKeys();

#endif
