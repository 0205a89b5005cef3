// stage-view's command line: its options and their help text.
#ifndef STAGE_TOOLS_VIEW_OPTIONS_H
#define STAGE_TOOLS_VIEW_OPTIONS_H

#include <cstdio>
#include <string>

// The help: the usage, the options' table, the keys and the exit status.
void PrintViewHelp(FILE* out);

struct ViewOptions {
    std::string dir = ".";
    std::string saveKeys, trace, gif, screenshot, status, keys;
    bool paused = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments into o (-h is --help); false with a message in error for an unknown option
// (naming the nearest one), a second folder or an option without its file name.
bool ParseOptions(int argc, char** argv, ViewOptions& o, std::string& error);

#endif
