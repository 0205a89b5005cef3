// The lines of the program's debug.log that the hostile-input and long-run tests expect.
#include "support.h"

std::vector<std::string> LogHeader() {
    return {"Debugging Log:", "* Required scripts:", "- scr_idle.txt", "- scr_turn.txt",
            "- scr_walk.txt"};
}

std::vector<std::string> CleanLog() {
    std::vector<std::string> lines = LogHeader();
    lines.push_back("All scripts loaded successfully.");
    lines.push_back("End of log.");
    return lines;
}
