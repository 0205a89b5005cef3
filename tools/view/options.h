// stage-view's command line: its options and their help text.
#ifndef STAGE_TOOLS_VIEW_OPTIONS_H
#define STAGE_TOOLS_VIEW_OPTIONS_H

#include <string>

extern const char kViewUsage[];

struct ViewOptions {
    std::string dir = ".";
    std::string saveKeys, trace, gif, screenshot, status, keys;
    bool paused = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments into o; false with a message in error for an unknown option, a second
// folder or an option without its file name.
bool ParseOptions(int argc, char** argv, ViewOptions& o, std::string& error);

#endif
