// Which of SDL's video drivers open windows someone can see: not the offscreen and dummy ones
// (nor evdev, which has no windows). The program's backend and the viewer both ask.
#ifndef STAGE_PLATFORM_SDL_DRIVERS_H
#define STAGE_PLATFORM_SDL_DRIVERS_H

// driver: SDL's name for it (SDL_GetCurrentVideoDriver); null shows nothing.
bool IsRealWindowDriver(const char* driver);

#endif
