// Forked runs of the program on the headless backend, temp folders and stage-record runs.
#include "child.h"

#include <windows.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"

namespace {

const unsigned kChildSeconds = 120;

// The present hook receives one untyped pointer, so what it needs travels in this struct.
// RunProgram keeps it on the child's stack, where it stays valid until WinMain has returned.
struct HookState {
    const PresentFn* fn;
    ChildRecord* record;
    unsigned limit;
};

void OnPresent(unsigned index, unsigned clock, void* user) {
    HookState* s = static_cast<HookState*>(user);
    // Readings stop at kMaxPresents but the count goes on, so presents can be larger than the
    // number of stored clock values.
    if (s->record->presents < kMaxPresents) s->record->clock[s->record->presents] = clock;
    s->record->presents += 1;
    // The callback runs after the count is raised, so at its first call presents is already 1. An
    // empty function is skipped because calling one throws.
    if (*s->fn) (*s->fn)(index, clock, *s->record);
    if (index >= s->limit) HeadlessPost(WM_KEYDOWN, VK_ESCAPE, 1);
}

}  // namespace

int RunForked(const std::function<int()>& fn) {
    // Flushing before the fork keeps the child from inheriting buffered text and printing it a
    // second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        alarm(kChildSeconds);  // a run that never ends fails its test instead of hanging it
        int code = fn();
        std::fflush(nullptr);
        // _exit leaves out the exit handlers and static destructors copied from the parent, and
        // stdio flushing too, hence the flush just above.
        _exit(code);
    }
    int status = 0;
    // A child killed by a signal, the alarm's included, gives -1, which no exit code (0 to 255)
    // can equal.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

ChildRun RunProgram(const std::string& dir, const PresentFn& onPresent, const SetupFn& setup,
                    unsigned limit) {
    // The mapping must exist before the fork: only then do the child's writes to the record reach
    // the parent.
    void* shared = MapSharedBytes(sizeof(ChildRecord));
    ChildRun run;
    if (shared == nullptr) return run;
    ChildRecord* record = new (shared) ChildRecord();
    run.status = RunForked([&]() {
        // Only the child changes folder, so the test process keeps its own working directory.
        if (chdir(dir.c_str()) != 0) return 99;
        if (setup) setup(*record);
        HookState state{&onPresent, record, limit};
        HeadlessSetPresentHook(OnPresent, &state);
        char commandLine[] = "";
        return WinMain(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), nullptr, commandLine,
                       SW_SHOWNORMAL);
    });
    run.record = *record;
    munmap(shared, sizeof(ChildRecord));
    return run;
}

void* MapSharedBytes(size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/stage-app-XXXXXX";
    // mkdtemp fills in the X's within pattern itself. On failure the path stays empty, which tells
    // the destructor to remove nothing.
    const char* made = mkdtemp(pattern);
    path = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::istringstream in(ReadFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RecordRun RunRecord(const std::string& dir, const std::string& args) {
    std::string cmd = "cd '" + dir + "' && '" STAGE_BUILD_DIR "/stage-record' " + args +
                      " >.record.out 2>.record.err";
    RecordRun run;
    int status = std::system(cmd.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(dir + "/.record.out");
    run.err = ReadFile(dir + "/.record.err");
    std::remove((dir + "/.record.out").c_str());
    std::remove((dir + "/.record.err").c_str());
    return run;
}
