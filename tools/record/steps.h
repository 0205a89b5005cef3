// The recorder's --steps: every script step the interpreter takes, as the tick hooks see it, one
// CSV row a step: "tick,obj,slot,step,valid".
#ifndef STAGE_TOOLS_RECORD_STEPS_H
#define STAGE_TOOLS_RECORD_STEPS_H

#include <cstdint>
#include <string>

// Creates the file and writes the header; false when it cannot be created.
bool OpenSteps(const std::string& path);
// One step of tick `tick`: the character's slot, the script slot and step, carried out or not.
void WriteStep(uint32_t tick, int obj, int32_t slot, int32_t step, bool valid);
// Puts the file in place; false when a write failed (the path then keeps what it held).
bool CloseSteps();
// Drops the file: for a run refused or stopped.
void AbandonSteps();

#endif
