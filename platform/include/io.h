// The C runtime's calls between a Win32 file handle and a C stream that the program uses,
// provided on Linux by platform/ (a HANDLE there is a descriptor). On Windows they are the C
// runtime's own, where a stream opened without "b" writes each "\n" as "\r\n".
#ifndef STAGE_PLATFORM_IO_H
#define STAGE_PLATFORM_IO_H

#include <stdint.h>
#include <stdio.h>

// The descriptor of an open file handle, which it then owns (closing it closes the handle).
int _open_osfhandle(intptr_t osfhandle, int flags);
// A stream on a descriptor, which it then owns.
FILE* _fdopen(int fd, const char* mode);

#endif
