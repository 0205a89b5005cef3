// Helpers for the hostile-input and long-run tests: temp folders with the program's data,
// stage-record runs as a child (optionally as an unprivileged user), its trace and PNG frames.
#ifndef STAGE_TESTS_HOSTILE_SUPPORT_H
#define STAGE_TESTS_HOSTILE_SUPPORT_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Writes bytes to path, making its folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The file's lines without their line ends.
std::vector<std::string> ReadLines(const std::string& path);
// Copies the program's data (Data/, PNG9/, Scripts/ of assets/) into dir.
void CopyAssets(const std::string& dir);

// debug.log of a run in which nothing went wrong.
std::vector<std::string> CleanLog();
// The first five lines every log starts with.
std::vector<std::string> LogHeader();

// The unprivileged user that "as nobody" runs use, and whether this process can switch to it.
const uid_t kNobody = 65534;
bool CanDropPrivileges();

// Runs fn in a forked child, as nobody when asked; its result is the child's exit status, or
// 100 + signal number when the child died.
int RunForked(const std::function<int()>& fn, bool asNobody = false);

struct RecordRun {
    int status = -1;       // exit status, or 100 + signal number
    std::string err;       // stderr
    long maxRssKb = 0;     // peak resident memory of the child
};

// Runs build/stage-record with args in dir, with env ("NAME=value") added to the environment.
// While it runs, watch (if given) is called about every 5 ms with the child's pid; the run is
// killed after timeoutSeconds.
RecordRun RunRecord(const std::string& dir, const std::vector<std::string>& args,
                    bool asNobody = false, const std::function<void(pid_t)>& watch = {},
                    int timeoutSeconds = 300, const std::vector<std::string>& env = {});

// One row of the recorder's trace: the registers of one character after one tick.
struct TraceRow {
    uint32_t tick;
    int obj;
    int32_t r[64];
};
std::vector<TraceRow> ReadTrace(const std::string& path);

// A PNG written by the recorder, as RGB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
bool ReadPng(const std::string& path, Image& image);

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM", "VmPeak"), or -1.
long ProcStatusKb(pid_t pid, const char* field);

#endif
