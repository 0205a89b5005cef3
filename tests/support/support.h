// Helpers shared by the test folders: fresh temp folders, small file readers and writers, the
// program's log lines and frame files, forked children (optionally unprivileged), stage-record
// runs, and readers for its trace and PNG frames.
#ifndef STAGE_TESTS_SUPPORT_SUPPORT_H
#define STAGE_TESTS_SUPPORT_SUPPORT_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"

// A program state of the test's own, at its start value, current while the object lives; the
// state current before is current again after.
class OwnState {
  public:
    OwnState() : state_(std::make_unique<ProgramState>()), scope_(*state_) {}
    OwnState(const OwnState&) = delete;
    OwnState& operator=(const OwnState&) = delete;
    ProgramState& operator*() const { return *state_; }

  private:
    std::unique_ptr<ProgramState> state_;
    ProgramScope scope_;
};

// A fresh folder under the temp folder, open to every user (runs as nobody write into it),
// removed with everything in it when the object goes (folders a test made unreadable included).
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to path() + "/" + name (folders in name are made) and returns the full path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

  private:
    std::string path_;
};

// A TempDir holding an empty Scripts/: a run folder the tools take (a folder holding none of
// Scripts/, Data/ and PNG9/ they refuse), with none of the program's files in it.
class TempRunDir : public TempDir {
  public:
    TempRunDir();
};

// build folder + "/" + name, source tree + "/" + name.
std::string BuildPath(const std::string& name);
std::string SourcePath(const std::string& name);

// Writes bytes to path, making its folders; false when the file could not be written whole.
bool WriteFile(const std::string& path, const std::string& bytes);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool PathExists(const std::string& path);
// The whole file, "" when it cannot be read.
std::string ReadFile(const std::string& path);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);
// The file's lines without their line ends.
std::vector<std::string> ReadLines(const std::string& path);
// Copies the program's data (Data/, PNG9/, Scripts/ of assets/) into dir, making dir.
void CopyAssets(const std::string& dir);
// The program's log: a message of diag/messages.h as its line reads back (without the line end);
// the first five lines every log starts with; the whole log of a run in which nothing went wrong.
std::string LogLine(const char* message);
std::vector<std::string> LogHeader();
std::vector<std::string> CleanLog();

// Every frame file the program loads, in slot order (slot 1 first), by the program's frame sets
// and its table of frame files.
struct FrameName {
    int set;
    int frame;
    std::string path;
};
std::vector<FrameName> FrameFiles();

// The unprivileged user that "as nobody" runs use, and whether this process can switch to it.
const uid_t kNobody = 65534;
bool CanDropPrivileges();

// Runs fn in a forked child (as nobody when asked; a child that runs two minutes is stopped).
// The result is the child's exit status, 100 + signal number when it died, -1 if fork failed.
int RunForked(const std::function<int()>& fn, bool asNobody = false);

// Runs check in a forked child (as nobody when asked) and brings back what it found: "" when it
// returned "" (all held), else its message, or how the child ended when it ended otherwise (a
// signal, an exit, the two-minute stop). Use: EXPECT_EQ(RunForkedCheck(...), "").
std::string RunForkedCheck(const std::function<std::string()>& check, bool asNobody = false);

struct RecordOptions {
    bool asNobody = false;
    std::function<void(pid_t)> watch;  // called about every 5 ms with the child's pid
    int timeoutSeconds = 300;          // then the run is killed
    std::vector<std::string> env;      // "NAME=value" added to the environment
};

struct RecordRun {
    int status = -1;    // exit status, or 100 + signal number
    std::string out;    // stdout
    std::string err;    // stderr
    long maxRssKb = 0;  // peak resident memory of the child
};

// Runs a command line through the shell; its exit status, -1 if it did not exit.
int RunCommand(const std::string& command);

// Runs build/stage-record with args, in dir as working directory.
RecordRun RunRecord(const std::string& dir, const std::vector<std::string>& args,
                    const RecordOptions& options = {});
// The same with args as one string of words split at blanks ('...' or "..." keeps blanks).
RecordRun RunRecord(const std::string& dir, const std::string& args);
std::vector<std::string> SplitWords(const std::string& text);

// One row of the recorder's trace: the registers of one character after one tick.
struct TraceRow {
    int tick;
    int obj;
    int32_t r[64];
};
// The trace's rows; lines that are not 66 numbers are skipped. Returns false when the file has
// no header line or a line was skipped. header (if given) gets the first line.
bool ReadTrace(const std::string& path, std::vector<TraceRow>& rows, std::string* header = nullptr);
std::vector<TraceRow> ReadTrace(const std::string& path);

// A PNG as 8-bit RGB (or RGBA), top row first.
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * channels];
    }
};
bool ReadPng(const std::string& path, PngImage& image, bool withAlpha = false);

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM", "VmPeak"), or -1.
long ProcStatusKb(pid_t pid, const char* field);

#endif
