// Output files: written through a device or a FIFO, else through a temporary file made afresh
// beside them and one rename.
#include "tools/lib/out/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/lib/out/folders.h"
#include "tools/lib/out/temp_files.h"

namespace {

std::string lastError;
bool lastRefused = false;   // the last failure was the rule's refusal

// A FIFO or a character device at path (links followed), opened as it is: without blocking, so a
// FIFO that nothing reads is said so at once, then blocking again, so that it is written as a
// file is.
int OpenThrough(const std::string& path, bool fifo, std::string& why) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        lastRefused = fifo && errno == ENXIO;
        why = lastRefused ? "it is a FIFO that nothing reads" : std::strerror(errno);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// A temporary file of its own beside path: ".NAME.PID.tmp", or ".NAME.PID-N.tmp" when that name
// is taken (by a file, a link or anything else: nothing there is opened or followed).
int CreateTemp(const std::string& path, std::string& temp, std::string& why) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = folder + "." + name + "." + std::to_string(getpid());
    for (int n = 0; n < 100; ++n) {
        temp = stem + (n == 0 ? "" : "-" + std::to_string(n)) + ".tmp";
        if (!KeepTemp(temp.c_str())) break;
        // 0666 less the umask, as fopen would make the file.
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        const int error = errno;
        ForgetTemp(temp.c_str());
        if (error != EEXIST) {
            why = std::strerror(error);
            temp.clear();
            return -1;
        }
    }
    why = "no free name for its temporary file";
    temp.clear();
    return -1;
}

int OpenOutputFdAs(const std::string& path, std::string& temp, std::string& why) {
    temp.clear();
    lastRefused = false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OpenThrough(path, S_ISFIFO(st.st_mode), why);
        if (S_ISDIR(st.st_mode)) {
            why = "it is a folder";
            lastRefused = true;
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            why = S_ISBLK(st.st_mode) ? "it is a block device" : "it is not a regular file (a socket?)";
            lastRefused = true;
            return -1;
        }
    }
    // Nothing there, a regular file, or a link to one or to nothing: replaced. Nothing there may
    // also be no folder there: made, by the rule for outputs into folders that do not exist.
    if (!MakeFoldersFor(path, why)) return -1;
    return CreateTemp(path, temp, why);
}

}  // namespace

const std::string& LastOutputError() { return lastError; }
bool LastOutputRefused() { return lastRefused; }

int OpenOutputFd(const std::string& path, std::string& temp, std::string& why) {
    const int fd = OpenOutputFdAs(path, temp, why);
    if (fd < 0) lastError = why;
    return fd;
}

std::string AbsoluteOutput(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : p.string();
}

std::string OutputRefusal(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISBLK(st.st_mode)) return "it is a block device";
    if (S_ISSOCK(st.st_mode)) return "it is not a regular file (a socket?)";
    return "";
}

bool MoveIntoPlace(const std::string& temp, const std::string& path) {
    if (temp.empty()) return true;
    const bool ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    ForgetTemp(temp.c_str());
    return ok;
}

void DropTemp(const std::string& temp) {
    if (temp.empty()) return;
    unlink(temp.c_str());
    ForgetTemp(temp.c_str());
}

bool OpenOutput(OutputFile& out, const std::string& path, const char* mode) {
    out.path = AbsoluteOutput(path);
    out.error.clear();
    const int fd = OpenOutputFd(out.path, out.temp, out.error);
    if (fd < 0) return false;
    out.f = fdopen(fd, mode);
    if (out.f == nullptr) {
        out.error = std::strerror(errno);
        close(fd);
        DropTemp(out.temp);
        return false;
    }
    return true;
}

bool CommitOutput(OutputFile& out, bool ok) {
    if (out.f == nullptr) return false;
    // An output given up and written through (a FIFO) is closed without waiting on its reader.
    if (!ok && out.temp.empty()) {
        const int fd = fileno(out.f);
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    ok = ok && std::fflush(out.f) == 0 && !std::ferror(out.f);
    ok = std::fclose(out.f) == 0 && ok;
    out.f = nullptr;
    if (!ok) {
        DropTemp(out.temp);
        return false;
    }
    return MoveIntoPlace(out.temp, out.path);
}

void AbandonOutput(OutputFile& out) { CommitOutput(out, false); }
