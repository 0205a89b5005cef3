// The code lens: the first tick at which some character runs each line, on a key timeline, by
// the program's own run through stage-record (its --steps lists every step the interpreter takes).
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
// timeline for as many ticks as it holds and a few seconds more, with stage-record.
// stop, asked before the run, ends it early (with no ticks placed).
FirstTicks FindFirstTicks(const std::string& recorder, const std::string& folder, const FileTexts& texts,
                          const std::string& timeline, const std::function<bool()>& stop);

#endif
