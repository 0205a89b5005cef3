// Tool runs through the shell, output caught in temporary files.
#include "run_tool.h"

#include <algorithm>
#include <filesystem>

#include "support/support.h"

// A single quote cannot stand inside a single-quoted shell word, so each one closes the quotes,
// adds an escaped quote and reopens them: it's becomes 'it'\''s'. An empty word gives '', still
// one argument.
std::string Quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args) {
    // Must outlive the two reads below, since it holds the files the shell writes.
    TempDir logs;
    std::string command = Quoted(BuildPath(tool));
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(logs / "out") + " 2>" + Quoted(logs / "err") + " </dev/null";
    ToolRun run;
    run.status = RunCommand(command);
    run.out = ReadFile(logs / "out");
    run.err = ReadFile(logs / "err");
    return run;
}

std::vector<std::pair<std::string, std::string>> FolderState(const std::string& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const std::string rel = std::filesystem::relative(e.path(), dir).string();
        files.push_back({rel, e.is_regular_file() ? ReadFile(e.path().string()) : std::string("(folder)")});
    }
    // Directory iteration has no fixed order; sorting lets two states be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}
