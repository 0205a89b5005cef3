// The player controls: each character's left and right keys turn it, walk it and stop it.
#ifndef STAGE_ACTORS_CONTROLS_H
#define STAGE_ACTORS_CONTROLS_H

// Key codes per character slot: up, down, left, right, fifth key, then three unused zeros.
extern const unsigned char KC[16][8];
// The columns of a character's left and right keys, the two the controls read.
const int KC_LEFT = 2;
const int KC_RIGHT = 3;

// The first step of every tick; ends with the key release.
void ParseCommands();

#endif
