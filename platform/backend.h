// The interface between the Win32 core (win32_core.cpp) and the one backend linked into a binary:
// sdl/ for a real window, headless/ for an offscreen run. Depends on windows.h and the event
// entry's record only.
#ifndef STAGE_PLATFORM_BACKEND_H
#define STAGE_PLATFORM_BACKEND_H

#include <windows.h>

#include "platform/program_events.h"

// --- Window, messages and clock ---

// CreateWindowExA calls it once: open a window whose client area is clientWidth x clientHeight
// with its outer top-left corner at (x, y). Returns false when no window can be had (no display).
bool BackendOpenWindow(const char* title, int x, int y, int clientWidth, int clientHeight, bool visible);
// DestroyWindow calls it after WM_DESTROY has been sent: the window goes off the screen.
void BackendCloseWindow();
// ShowWindow and SetFocus call these.
void BackendShowWindow(bool show);
void BackendFocusWindow();
// PeekMessageA calls it whenever the queue is empty: post pending native events with PostMessageA.
void BackendPollEvents();
// GetAsyncKeyState calls it: whether the system has the key (virtual-key code 1 to 254) down
// now. A backend with no keyboard of its own to ask answers with the keys posted (CoreKeyPosted).
bool BackendKeyDown(int vk);
// ReadClock calls it: milliseconds since the process started.
unsigned int BackendClock();

// --- OpenGL surface ---

// SetPixelFormat calls it with the descriptor it was given; false when it cannot be met.
bool BackendSetPixelFormat(const PIXELFORMATDESCRIPTOR* pfd);
// wglCreateContext calls it; null on failure.
void* BackendCreateContext();
// wglMakeCurrent calls it; a null context releases the current one.
bool BackendMakeCurrent(void* context);
// wglDeleteContext calls it.
void BackendDeleteContext(void* context);
// SwapBuffers calls it: present the back buffer.
void BackendSwapBuffers();

// --- Offered by the core to the backends ---

// The program's window, or null before CreateWindowExA and after DestroyWindow.
HWND CoreMainWindow();
// The keyboard record the event entry keeps (platform/program_events.cpp); started afresh when the
// window opens.
EventKeyboard& CoreKeyboard();
// Whether the keys posted leave the key down (the keyboard record).
bool CoreKeyPosted(int vk);

#endif
