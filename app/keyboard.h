// The keyboard tables and the window procedure that fills them from key messages.
#ifndef STAGE_APP_KEYBOARD_H
#define STAGE_APP_KEYBOARD_H

#include <windows.h>

// Indexed by virtual-key code. key: 1 while the key counts as down. rel: 1 once a key-up has
// arrived since the key's last key-down.
extern unsigned char key[256];
extern unsigned char rel[256];

// The window class's procedure; reached only through DispatchMessageA and the Win32 calls.
LRESULT CALLBACK WinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The last action of every controls step: clears key for every code whose rel is set.
void ReleaseKeys();

#endif
