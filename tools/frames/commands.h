// The three forms of stage-frames, each given its parsed words; each returns the exit status.
#ifndef STAGE_TOOLS_FRAMES_COMMANDS_H
#define STAGE_TOOLS_FRAMES_COMMANDS_H

#include <string>
#include <vector>

#include "tools/frames/place.h"

const int kDone = 0;
const int kRefused = 1;
const int kBadUsage = 2;

// One picture file named on the command line, with the slot --slot gave it (0: by its name).
struct ImportFile {
    std::string path;
    int slot = 0;
};

struct ImportCall {
    std::string into;
    std::vector<ImportFile> files;
    std::string sheet;            // "" for none
    int gridWidth = 0, gridHeight = 0;
    std::string json;
    Placement placement;
};

int Import(const ImportCall& call);
int Export(const std::string& from, const std::string& sheet, const std::string& json);
int Contact(const std::string& from, const std::string& out);

// "DIR: no such folder" (or not a folder) for a DIR the command would read or write in, or "".
// A mistyped --into or --from is refused rather than made or read as an empty set.
std::string FolderProblem(const std::string& dir);

// "FILE: what is wrong" lines, one a line, on standard error.
void PrintProblems(const std::vector<std::string>& problems);

#endif
