// The debug log: created afresh at start-up and held open for the run, each message written to
// the file whole as it comes, so the file on disk is complete up to the last message. Opened
// without waiting: a log that cannot be opened or written (a folder, a FIFO that nothing reads, a
// read-only folder) drops the messages and the run goes on. The log is never written through a
// symbolic link: one in its place at start-up is replaced by the log itself (the file it pointed
// to is left alone). A run holds its folder's log for itself: a second run in the same folder
// while the first holds it says so in one line on the standard error and drops its messages.
#include "diag/log.h"

#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "diag/messages.h"

int lognull = -99999;

namespace {

const char* const kLogName = "debug.log";
LogObserver observer = nullptr;
void* observerUser = nullptr;
FILE* logFile = nullptr;   // the run's log, held from CreateLog to CloseLog
// The C runtime's _O_TEXT (<fcntl.h> of its own): the descriptor writes "\n" as the system's line
// end, "\r\n" on Windows, as a log opened with fopen(..., "w") does.
const int kTextMode = 0x4000;
bool dropping = false;                    // the run could not have its log: messages are dropped
int shut = 0;   // LogShut objects alive

void Observe(const char* text, const int* number) {
    if (observer != nullptr && shut == 0) observer(text, number, observerUser);
}

bool IsLink() {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(kLogName, ec));
}

// A message is written whole or not at all: a stream's failed write (a FIFO full or gone) is
// forgotten, so the next message is tried again.
void WriteTo(FILE* f, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::clearerr(f);
}

// A stream in text mode on the handle, which it then owns: "\n" is the system's line end.
FILE* StreamOf(HANDLE file, const char* mode) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), kTextMode);
    FILE* f = fd < 0 ? nullptr : _fdopen(fd, mode);
    if (f == nullptr) CloseHandle(file);
    return f;
}

// A message goes to the run's log when it holds one; nowhere when its log could not be had;
// and outside a run (before CreateLog, after CloseLog) to "debug.log" as it is, opened for it.
void Write(const std::string& bytes) {
    if (bytes.empty() || dropping || shut > 0) return;
    if (logFile != nullptr) {
        WriteTo(logFile, bytes);
        return;
    }
    if (IsLink()) return;
    HANDLE file = CreateFileA(kLogName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    FILE* f = StreamOf(file, "a");
    if (f == nullptr) return;
    WriteTo(f, bytes);
    std::fclose(f);
}

// The run's hold on its log: a lock on one byte far past any log's end, so that it stops no
// write on any system, held until the handle is closed.
bool Hold(HANDLE file) {
    OVERLAPPED beyond = {};
    beyond.OffsetHigh = 0x7fffffff;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond) != 0;
}

}  // namespace

void CreateLog() {
    CloseLog();
    dropping = true;
    if (IsLink()) {
        std::error_code ec;
        std::filesystem::remove(kLogName, ec);
        if (IsLink()) return;
    }
    // Opened as it is, emptied only once held: another run's log is never cut.
    HANDLE file = CreateFileA(kLogName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    if (!Hold(file)) {
        CloseHandle(file);
        std::fputs(kLogTaken, stderr);
        return;
    }
    SetEndOfFile(file);
    logFile = StreamOf(file, "w");
    if (logFile == nullptr) return;
    dropping = false;
    Write(std::string(kLogHeader) + kLogRequired);
}

void CloseLog() {
    dropping = false;
    if (logFile == nullptr) return;
    std::fclose(logFile);
    logFile = nullptr;
}

LogShut::LogShut() { ++shut; }
LogShut::~LogShut() { --shut; }

void SetLogObserver(LogObserver o, void* user) {
    observer = o;
    observerUser = user;
}

void Log(const char* text, const int* number, bool newline) {
    Observe(text, number);
    std::string line;
    if (text != nullptr) line += text;
    if (number != nullptr && *number != lognull) line += std::to_string(*number);
    if (newline) line += '\n';
    Write(line);
}

void Log(const int* number, const char* text, bool newline) {
    Observe(text, number);
    std::string line;
    if (number != nullptr) line += std::to_string(*number);
    if (text != nullptr) line += text;
    if (newline) line += '\n';
    Write(line);
}
