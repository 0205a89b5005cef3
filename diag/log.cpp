// The debug log: every message opens "debug.log", appends and closes it, so the file on disk is
// complete up to the last message. A log that cannot be opened drops the message silently. The
// log is never written through a symbolic link: one in its place at start-up is replaced by the
// log itself (the file it pointed to is left alone), and one put there later drops the messages.
#include "diag/log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "diag/messages.h"

int lognull = -99999;

namespace {

const char* const kLogName = "debug.log";
LogObserver observer = nullptr;
void* observerUser = nullptr;
int shut = 0;   // LogShut objects alive

void Observe(const char* text, const int* number) {
    if (observer != nullptr && shut == 0) observer(text, number, observerUser);
}

void WriteNumber(FILE* f, const int* number) { std::fprintf(f, "%d", *number); }

bool IsLink() {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(kLogName, ec));
}

// The log opened for its next message, or null (no log, or a link in its place).
FILE* OpenToAppend() { return shut > 0 || IsLink() ? nullptr : std::fopen(kLogName, "a"); }

}  // namespace

void CreateLog() {
    if (IsLink()) {
        std::error_code ec;
        std::filesystem::remove(kLogName, ec);
        if (IsLink()) return;
    }
    FILE* f = std::fopen(kLogName, "w");
    if (f == nullptr) return;
    std::fputs(kLogHeader, f);
    std::fputs(kLogRequired, f);
    std::fclose(f);
}

LogShut::LogShut() { ++shut; }
LogShut::~LogShut() { --shut; }

void SetLogObserver(LogObserver o, void* user) {
    observer = o;
    observerUser = user;
}

void Log(const char* text, const int* number, bool newline) {
    Observe(text, number);
    FILE* f = OpenToAppend();
    if (f == nullptr) return;
    if (text != nullptr) std::fputs(text, f);
    if (number != nullptr && *number != lognull) WriteNumber(f, number);
    if (newline) {
        std::fputc('\n', f);
        std::fflush(f);
    }
    std::fclose(f);
}

void Log(const int* number, const char* text, bool newline) {
    Observe(text, number);
    FILE* f = OpenToAppend();
    if (f == nullptr) return;
    if (number != nullptr) WriteNumber(f, number);
    if (text != nullptr) std::fputs(text, f);
    if (newline) {
        std::fputc('\n', f);
        std::fflush(f);
    }
    std::fclose(f);
}
