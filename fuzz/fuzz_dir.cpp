// A fresh working folder per fuzzing process, removed again at a normal exit.
#include "fuzz/fuzz_dir.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Empty until MakeFuzzDir succeeds; FuzzDir and the exit handler then share this path.
std::string dir;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

void RemoveDir() {
    // FTW_DEPTH visits a folder after its contents, so remove finds it empty; FTW_PHYS removes
    // links themselves instead of following them.
    if (!dir.empty()) nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

void MakeFuzzDir(const char* name) {
    struct stat st;
    const char* base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/stage-fuzz-" + name + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern then holds the created folder's name.
    if (mkdtemp(&pattern[0]) == nullptr) {
        std::perror("stage fuzz: cannot make a working folder");
        std::abort();
    }
    dir = pattern;
    std::atexit(RemoveDir);
}

const std::string& FuzzDir() { return dir; }
