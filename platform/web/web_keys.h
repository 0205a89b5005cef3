// Keyboard translation for the web backend: a browser key event's physical key (its `code`,
// "KeyA", "ArrowLeft", ...) as the SDL scancode the shared key table is indexed by.
#ifndef STAGE_PLATFORM_WEB_KEYS_H
#define STAGE_PLATFORM_WEB_KEYS_H

// The SDL_Scancode of a KeyboardEvent.code, or 0 (SDL_SCANCODE_UNKNOWN) for a key we do not know.
int ScancodeFromDomCode(const char* code);

#endif
