// A fresh working folder per fuzzing process, so that debug.log and the files a target writes
// land in a place of its own; the folder is removed when the process exits normally.
#ifndef STAGE_FUZZ_FUZZ_DIR_H
#define STAGE_FUZZ_FUZZ_DIR_H

#include <string>

// Makes the folder (under /dev/shm when there is one, else /tmp) and makes it the current one.
void EnterFuzzDir(const char* name);
// The folder made by EnterFuzzDir.
const std::string& FuzzDir();

#endif
