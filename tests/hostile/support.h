// Helpers for the hostile-input and long-run tests: what the program's log holds after a clean
// run, on top of the shared test helpers (temp folders, forked runs, stage-record runs, readers).
#ifndef STAGE_TESTS_HOSTILE_SUPPORT_H
#define STAGE_TESTS_HOSTILE_SUPPORT_H

#include <string>
#include <vector>

#include "support/support.h"

// debug.log of a run in which nothing went wrong.
std::vector<std::string> CleanLog();
// The first five lines every log starts with.
std::vector<std::string> LogHeader();

#endif
