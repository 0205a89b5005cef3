// Runs the command-line tools under test and brings back their exit status and output.
#ifndef STAGE_TESTS_FRAMES_RUN_TOOL_H
#define STAGE_TESTS_FRAMES_RUN_TOOL_H

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;   // exit status, -1 when it did not exit
    std::string out, err;
};

// Runs build/TOOL with args (each passed as one word).
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args);
// The word quoted for the shell.
std::string Quoted(const std::string& word);
// Every file below dir (relative paths, sorted) with its bytes: what a folder holds.
std::vector<std::pair<std::string, std::string>> FolderState(const std::string& dir);

#endif
