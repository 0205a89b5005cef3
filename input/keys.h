// The keyboard tables as one value, and the key release that ends every controls step.
#ifndef STAGE_INPUT_KEYS_H
#define STAGE_INPUT_KEYS_H

// Indexed by virtual-key code. key: 1 while the key counts as down. rel: 1 once a key-up has
// arrived since the key's last key-down. The window procedure writes them, the controls read key.
struct KeyTables {
    unsigned char key[256];
    unsigned char rel[256];
};

bool operator==(const KeyTables& a, const KeyTables& b);
inline bool operator!=(const KeyTables& a, const KeyTables& b) { return !(a == b); }

// The current program's tables, which the window procedure and the controls act on (defined with
// the program's state, app/program_state.cpp).
KeyTables& CurrentKeys();

// The last action of every controls step: clears key for every code whose rel is set. Only the
// keys that are down are looked at: the table is read eight codes at a time, most of them up.
void ReleaseKeys();

#endif
