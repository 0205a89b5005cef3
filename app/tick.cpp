// The parts of a tick that need no window: every character advanced (and drawn), the tick hooks'
// scene call, and the tick without its picture, which tools run without a window of their own.
#include "actors/actors.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/tick_hooks.h"
#include "app/loop_clock.h"
#include "app/stage.h"
#include "gfx/draw.h"

void AdvanceCharacters(bool draw) {
    WinObject* OBJ = CurrentActors().OBJ;
    for (int i = 0; i < TEMP_OC; ++i) {
        AdvanceScript(&OBJ[i]);
        if (draw) DrawCurrent(&OBJ[i]);
    }
}

void SceneDone(bool drawn) {
    const TickHooks* hooks = CurrentTickHooks();
    if (hooks != nullptr && hooks->afterScene != nullptr) hooks->afterScene(drawn, hooks->user);
}

void TickDone() {
    const TickHooks* hooks = CurrentTickHooks();
    if (hooks != nullptr && hooks->afterTick != nullptr) hooks->afterTick(hooks->user);
}

void TickUndrawn() {
    ParseCommands();
    AdvanceCharacters(false);
    SceneDone(false);
    FrameSwitch();
    TickDone();
}
