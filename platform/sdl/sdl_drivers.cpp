// SDL's video drivers without a visible window.
#include "platform/sdl/sdl_drivers.h"

#include <SDL2/SDL.h>

bool IsRealWindowDriver(const char* name) {
    if (name == nullptr) return false;
    const char* const kVirtual[] = {"offscreen", "dummy", "evdev"};
    for (const char* v : kVirtual) {
        if (SDL_strcasecmp(name, v) == 0) return false;
    }
    return true;
}
