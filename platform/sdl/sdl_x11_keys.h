// GetAsyncKeyState on X11: whether the X server has a key down now, from its key map
// (XQueryKeymap), for the keys whose X keycode the window's own key presses have shown.
#ifndef STAGE_PLATFORM_SDL_X11_KEYS_H
#define STAGE_PLATFORM_SDL_X11_KEYS_H

#include <SDL2/SDL.h>

// Looks at one SDL_SYSWMEVENT: notes the X keycode of a KeyPress. SDL hands the X event over
// before the key event it makes of it.
void NoteX11KeyPress(const SDL_Event& ev);
// The key event SDL made of that KeyPress was posted as virtual-key code vk: vk's X keycode is
// the one noted. Called for each key press posted; a press with no X event before it (another
// driver) notes nothing.
void NoteKeyPressPosted(int vk);
// 1 when the X server has vk's key down, 0 when up; -1 when it cannot tell: the window's driver is
// not X11 (Wayland, offscreen), the display is lost, or vk was never pressed in the window.
int X11KeyDown(SDL_Window* window, int vk);

#endif
