// The code lens: the first tick at which some character runs each line, on a key timeline, by
// the program's own interpreter run through stage-record (its --report places every logged step).
#ifndef STAGE_TOOLS_LSP_LENS_H
#define STAGE_TOOLS_LSP_LENS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/check/check.h"

struct FirstTicks {
    std::string error;                              // why there are none, "" when there are
    std::map<std::string, std::vector<int>> lines;  // by script path: each line's first tick, 0: not reached
};

// Runs the folder's scripts (texts laid over the files, as the checker reads them) on the
// timeline for as many ticks as it holds and a few seconds more. A line's first run is the first
// step the run logs when that line, and every line not yet placed, is made an invalid step: the
// run is the real one up to that step, since it has not read those lines before.
// stop, asked between runs, ends the search early (with what was placed so far).
FirstTicks FindFirstTicks(const std::string& recorder, const std::string& folder, const FileTexts& texts,
                          const std::string& timeline, const std::function<bool()>& stop);

#endif
