// Keyboard translation for the web backend: a browser key event as the SDL backend's KeyInput,
// whose shared table then gives the key message Windows would post. Pure functions, no browser calls.
#ifndef STAGE_PLATFORM_WEB_KEYS_H
#define STAGE_PLATFORM_WEB_KEYS_H

#include "platform/key_table.h"

// The SDL_Scancode of a KeyboardEvent.code ("KeyA", "ArrowLeft", ...), or 0
// (SDL_SCANCODE_UNKNOWN) for a key we do not know, an empty code and null.
int ScancodeFromDomCode(const char* code);

// What a browser's keydown or keyup carries, as far as the key message depends on it.
struct DomKeyEvent {
    const char* code;       // the physical key: gives the scan code
    const char* key;        // the key's meaning: a keypad key types one character with NumLock on
    unsigned long keyCode;  // the layout's letter or digit ('A'-'Z', '0'-'9') for those keys
    bool down;
    bool repeat;
    bool alt;               // an Alt key is down after this event
    bool ctrl;              // a Control key is down after this event
};

// The event as the shared table takes it; letters and digits follow the layout as on Windows.
KeyInput KeyInputFromDom(const DomKeyEvent& e, bool altUsed);

#endif
