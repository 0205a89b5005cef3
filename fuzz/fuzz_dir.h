// A fresh folder per fuzzing process for the files a target writes; it is removed when the
// process exits normally. The working directory stays where it is: libFuzzer keeps its own files
// (the logs of -jobs, relative corpus paths) there.
#ifndef STAGE_FUZZ_FUZZ_DIR_H
#define STAGE_FUZZ_FUZZ_DIR_H

#include <string>

// Makes the folder, under /dev/shm when there is one, else /tmp.
void MakeFuzzDir(const char* name);
// The folder made by MakeFuzzDir.
const std::string& FuzzDir();

#endif
