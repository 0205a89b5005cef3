// Writing a whole buffer to a file descriptor, through short writes and interrupted calls.
#include "tools/lib/out/write_fully.h"

#include <unistd.h>

#include <cerrno>

bool WriteFully(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
