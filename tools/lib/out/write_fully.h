// Writing a whole buffer to a file descriptor, through short writes and interrupted calls.
#ifndef STAGE_TOOLS_LIB_OUT_WRITE_FULLY_H
#define STAGE_TOOLS_LIB_OUT_WRITE_FULLY_H

#include <cstddef>

// Writes size bytes from data to fd; false when a write fails (errno says why) or writes nothing.
bool WriteFully(int fd, const void* data, size_t size);

#endif
