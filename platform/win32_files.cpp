// The Win32 file calls of the subset on POSIX (Linux and the web build's file system), and the C
// runtime's _open_osfhandle and _fdopen: a HANDLE is a descriptor. Nothing here waits: FIFOs and devices are opened and written without blocking.
#include <windows.h>
#include <io.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each call takes the descriptor back out of its HANDLE with Fd and makes the matching POSIX call,
// so one number serves CreateFileA, WriteFile, LockFileEx and _fdopen alike. CreateFileA opens for
// writing only, and the open, write and lock loops repeat a call that a signal cut short. Failure
// comes back as INVALID_HANDLE_VALUE or FALSE.
int Fd(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                          HANDLE) {
    if (name == nullptr || (access & (GENERIC_WRITE | FILE_APPEND_DATA)) == 0) return INVALID_HANDLE_VALUE;
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Append access without GENERIC_WRITE: each write goes to the end the file has at that moment,
    // even when another process has made it longer.
    if ((access & GENERIC_WRITE) == 0) flags |= O_APPEND;
    if (disposition == CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
    if (disposition == OPEN_ALWAYS) flags |= O_CREAT;
    int fd;
    do {
        fd = open(name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    // The open itself needs O_NONBLOCK, as a FIFO without a reader would block there; a regular
    // file then loses the flag.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED) {
    const char* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytes) {
        const ssize_t n = write(Fd(file), p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<DWORD>(n);
    }
    // The count is reported on failure too: 6 of 10 bytes written gives 6 and FALSE.
    if (written != nullptr) *written = done;
    return done == bytes;
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
    const off_t at = lseek(Fd(file), 0, SEEK_CUR);
    return at >= 0 && ftruncate(Fd(file), at) == 0;
}

BOOL WINAPI CloseHandle(HANDLE object) { return close(Fd(object)) == 0; }

BOOL WINAPI LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, LPOVERLAPPED) {
    const int how = ((flags & LOCKFILE_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH) | ((flags & LOCKFILE_FAIL_IMMEDIATELY) ? LOCK_NB : 0);
    int r;
    do {
        r = flock(Fd(file), how);
    } while (r != 0 && errno == EINTR && (flags & LOCKFILE_FAIL_IMMEDIATELY) == 0);
    return r == 0;
}

int _open_osfhandle(intptr_t osfhandle, int) { return static_cast<int>(osfhandle); }

FILE* _fdopen(int fd, const char* mode) { return fdopen(fd, mode); }
