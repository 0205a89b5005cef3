// The window procedure that fills the keyboard tables (input/keys.h) from key messages.
#ifndef STAGE_APP_KEYBOARD_H
#define STAGE_APP_KEYBOARD_H

#include <windows.h>

#include "input/keys.h"

// The window class's procedure; reached only through DispatchMessageA and the Win32 calls.
LRESULT CALLBACK WinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
