// The debug log: created afresh at start-up and held open for the run, each message written to
// the file whole as it comes, so the file on disk is complete up to the last message. Opened
// without waiting: a log that cannot be opened or written (a folder, a FIFO that nothing reads, a
// read-only folder) drops the messages and the run goes on. The log is never written through a
// symbolic link: one in its place at start-up is replaced by the log itself (the file it pointed
// to is left alone). A run holds its folder's log for itself: a second run in the same folder
// while the first holds it says so in one line on the standard error and drops its messages.
#include "diag/log.h"

#include <windows.h>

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
HANDLE logFile = INVALID_HANDLE_VALUE;   // the run's log, held from CreateLog to CloseLog
bool dropping = false;                    // the run could not have its log: messages are dropped
int shut = 0;   // LogShut objects alive

void Observe(const char* text, const int* number) {
    if (observer != nullptr && shut == 0) observer(text, number, observerUser);
}

bool IsLink() {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(kLogName, ec));
}

void WriteTo(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
}

// A message goes to the run's log when it holds one; nowhere when its log could not be had;
// and outside a run (before CreateLog, after CloseLog) to "debug.log" as it is, opened for it.
void Write(const std::string& bytes) {
    if (bytes.empty() || dropping || shut > 0) return;
    if (logFile != INVALID_HANDLE_VALUE) {
        WriteTo(logFile, bytes);
        return;
    }
    if (IsLink()) return;
    HANDLE file = CreateFileA(kLogName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    WriteTo(file, bytes);
    CloseHandle(file);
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
    logFile = file;
    dropping = false;
    Write(std::string(kLogHeader) + kLogRequired);
}

void CloseLog() {
    dropping = false;
    if (logFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(logFile);
    logFile = INVALID_HANDLE_VALUE;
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
