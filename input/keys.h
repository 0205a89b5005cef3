// The keyboard tables: which keys count as down, and the release that ends every controls step.
#ifndef STAGE_INPUT_KEYS_H
#define STAGE_INPUT_KEYS_H

// Indexed by virtual-key code. key: 1 while the key counts as down. rel: 1 once a key-up has
// arrived since the key's last key-down. The window procedure writes them, the controls read key.
extern unsigned char key[256];
extern unsigned char rel[256];

// The last action of every controls step: clears key for every code whose rel is set.
void ReleaseKeys();

#endif
