// Opening the program's own files for reading: only regular files (links followed) are opened, so
// a FIFO, a device or a socket in place of a script, frame or image never blocks or floods a read.
#ifndef STAGE_FILES_REGULAR_FILE_H
#define STAGE_FILES_REGULAR_FILE_H

#include <cstdio>

// Whether path names a regular file, after following links.
bool IsRegularFile(const char* path);

// std::fopen(path, mode) for a regular file. Anything else gives null with errno set: ENOENT
// when nothing is there (or a link leads nowhere), EACCES for a folder, FIFO, device or socket,
// or fopen's own errno when the open fails.
std::FILE* OpenRegularFile(const char* path, const char* mode);

#endif
