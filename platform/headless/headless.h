// The headless backend's own controls, for tests and the recorder: a virtual clock, presented
// frames read back as RGBA, and key and close events posted through the window's message queue.
#ifndef STAGE_PLATFORM_HEADLESS_H
#define STAGE_PLATFORM_HEADLESS_H

#include <cstdint>
#include <string>

#include "platform/program_events.h"

// Called inside every SwapBuffers, after the back buffer has become the presented frame.
// index: 0 for the first present after the window opened (the black frame of start-up), then
// 1, 2, ... (tick k presents frame k). clock: the last reading the program took of the clock,
// the one that let the tick run. Messages posted from the hook are taken before the next tick.
typedef void (*HeadlessPresentHook)(unsigned index, unsigned clock, void* user);

// --- Driver ---
// Chooses the driver of every context this process makes; false (and nothing changes) once the
// first context has been asked for. With pixels: Mesa's llvmpipe, rasterising on `threads`
// threads of its own (0: on the calling thread) unless LP_NUM_THREADS is already set. Without:
// the null driver (null_gl.h), which takes the program's OpenGL calls, answers its queries and
// draws nothing, so that neither EGL nor Mesa is ever loaded; HeadlessReadFrame then returns
// false. Without a call, contexts use llvmpipe as Mesa's environment variables say.
bool HeadlessChooseDriver(bool pixels, int threads);

// --- Clock ---
// The value the next reading returns.
uint32_t HeadlessClockNow();
// Sets the value the next reading returns.
void HeadlessSetClock(uint32_t now);
// Moves the clock on by ms without a reading, as if the program had been held up that long.
void HeadlessAdvanceClock(uint32_t ms);

// --- Failures, for tests of what the program does without a display or without OpenGL ---
// From the next call on: CreateWindowExA fails (noWindow), wglCreateContext fails (noContext).
void HeadlessSetFailures(bool noWindow, bool noContext);

// --- Presents ---
void HeadlessSetPresentHook(HeadlessPresentHook hook, void* user);
// The presented frame as seen on screen: width x height RGBA pixels, top row first. Reads it
// back from the current context; false (and out untouched) when there is no context or window,
// or the null driver draws nothing.
bool HeadlessReadFrame(uint8_t* out, int width, int height);
// GL_RENDERER of the current context, or "" without one.
std::string HeadlessRenderer();

// --- Input, posted to the program's window through the one event entry, taking no virtual time ---
// Any event, as PostProgramEvent takes it. A key event that reports nothing of the keyboard follows
// the keys posted before: while Alt (VK_MENU) is down, keys go down and up as
// WM_SYSKEYDOWN/WM_SYSKEYUP with lParam bit 29; F10 always arrives as a system key. lParam has
// repeat count 1, bit 30 for the previous state and bit 31 on release. False when no window.
bool HeadlessPostEvent(const ProgramEvent& event);
// Key down and up by virtual-key code 1 to 254, and WM_CLOSE, as such events.
bool HeadlessKeyDown(int vk);
bool HeadlessKeyUp(int vk);
bool HeadlessClose();
// Any message, exactly as given, to the program's window (taking no virtual time).
bool HeadlessPost(unsigned message, uintptr_t wParam, intptr_t lParam);

#endif
