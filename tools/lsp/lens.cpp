// The first tick of each line: a run of stage-record on a scratch copy of the folder (the frames
// and test image linked, the scripts written as the buffers hold them), whose --steps lists every
// step the interpreter takes, through the program's own tick hooks.
#include "tools/lsp/lens.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "actors/script.h"
#include "tools/lib/recording/timeline.h"

extern char** environ;

namespace {

// The ticks run past the timeline's last event: long enough for the scripts' loops to show.
const uint32_t kTicksAfter = 300;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// The script's lines as the loader splits them (at LF), with their line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

int Run(const std::string& recorder, const std::string& dir, uint32_t ticks, const std::string& timeline) {
    const std::string ticksArg = std::to_string(ticks);
    std::vector<std::string> args = {recorder, "--dir", ".", "--ticks", ticksArg, "--steps", "steps.csv"};
    if (!timeline.empty()) {
        args.push_back("--keys");
        args.push_back(timeline);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The run's working directory is the scratch folder: a child that changes into it first.
    const std::string script = "cd \"$0\" && exec \"$@\"";
    std::vector<char*> shell = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                                const_cast<char*>(dir.c_str())};
    shell.insert(shell.end(), argv.begin(), argv.end());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, shell.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scratch {
    std::string dir;
    Scratch() {
        char pattern[] = "/tmp/stage-lsp-lens-XXXXXX";
        if (mkdtemp(pattern) != nullptr) dir = pattern;
    }
    ~Scratch() {
        if (dir.empty()) return;
        for (const ScriptFile& f : SCRIPT_FILES) std::remove((dir + "/" + f.path).c_str());
        for (const char* name : {"/Scripts", "/Data", "/PNG9", "/steps.csv", "/debug.log"}) {
            std::remove((dir + name).c_str());
            rmdir((dir + name).c_str());
        }
        rmdir(dir.c_str());
    }
};

}  // namespace

FirstTicks FindFirstTicks(const std::string& recorder, const std::string& folder, const FileTexts& texts,
                          const std::string& timeline, const std::function<bool()>& stop) {
    FirstTicks result;
    uint32_t ticks = 600;
    if (!timeline.empty()) {
        std::vector<TimelineEvent> events;
        std::string error;
        if (!ReadTimeline(timeline, events, error)) {
            result.error = error;
            return result;
        }
        ticks = (events.empty() ? 0 : events.back().tick) + kTicksAfter;
    }
    Scratch scratch;
    if (scratch.dir.empty() || mkdir((scratch.dir + "/Scripts").c_str(), 0700) != 0 ||
        symlink((folder + "/Data").c_str(), (scratch.dir + "/Data").c_str()) != 0 ||
        symlink((folder + "/PNG9").c_str(), (scratch.dir + "/PNG9").c_str()) != 0) {
        result.error = "cannot make a scratch folder for the runs";
        return result;
    }
    for (const ScriptFile& f : SCRIPT_FILES) {
        const auto held = texts.find(f.path);
        const std::string text = held != texts.end() ? std::string(held->second) : ReadBytes(folder + "/" + f.path);
        result.lines[f.path].assign(std::min<size_t>(Lines(text).size(), SCRIPT_STEPS), 0);
        // A file that is not there (or not a file the loader can read) stays so in the copy.
        struct stat st;
        const std::string onDisk = folder + "/" + f.path;
        if (held == texts.end() && (stat(onDisk.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(onDisk.c_str(), R_OK) != 0))
            continue;
        if (!WriteBytes(scratch.dir + "/" + f.path, text)) {
            result.error = "cannot write the scratch scripts";
            return result;
        }
    }
    if (stop()) return result;
    if (Run(recorder, scratch.dir, ticks, timeline) != 0) {
        result.error = "cannot run " + recorder;
        return result;
    }
    // The steps the tick hooks saw, in order: the first tick of each slot's step.
    std::ifstream steps(scratch.dir + "/steps.csv");
    std::string row;
    std::getline(steps, row);  // the header
    while (std::getline(steps, row)) {
        unsigned tick = 0;
        int obj = 0, slot = 0, step = 0, valid = 0;
        if (std::sscanf(row.c_str(), "%u,%d,%d,%d,%d", &tick, &obj, &slot, &step, &valid) != 5) continue;
        for (const ScriptFile& f : SCRIPT_FILES) {
            if (f.slot != slot) continue;
            std::vector<int>& first = result.lines[f.path];
            if (step >= 0 && static_cast<size_t>(step) < first.size() && first[static_cast<size_t>(step)] == 0)
                first[static_cast<size_t>(step)] = static_cast<int>(tick);
        }
    }
    return result;
}
