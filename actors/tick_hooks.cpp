// The one set of tick hooks watching the program.
#include "actors/tick_hooks.h"

namespace {

const TickHooks* hooks = nullptr;

}  // namespace

const TickHooks* SetTickHooks(const TickHooks* h) {
    const TickHooks* was = hooks;
    hooks = h;
    return was;
}

const TickHooks* CurrentTickHooks() { return hooks; }
