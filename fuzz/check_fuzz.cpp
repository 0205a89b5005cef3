// Fuzz target: arbitrary bytes as a run folder (idle, walk and turn scripts and the first two
// frames, split at the bytes FF 00 FF) through the whole checker. It must not crash, must end
// within its run limits, and must leave the program's globals as it found them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "fuzz/fuzz_dir.h"
#include "tools/lib/check/check.h"

namespace {

const char* const kFiles[] = {"Scripts/scr_idle.txt", "Scripts/scr_walk.txt", "Scripts/scr_turn.txt",
                              "Data/hk01_01.tga", "Data/hk01_02.tga"};
const int kFileCount = 5;

void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzDir("check");
    for (const char* sub : {"/Scripts", "/Data"}) {
        std::string d = FuzzDir() + sub;
        std::string cmd = "mkdir -p '" + d + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
    static ProgramState callers;   // the caller's state, which the check must not touch
    SetCurrentProgram(&callers);
    std::memset(callers.loaded.scripts.Line, 'L', sizeof callers.loaded.scripts.Line);
    callers.loaded.scripts.scrLoadFail = 5;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    for (int i = 0; i < kFileCount; ++i) {
        const std::string path = FuzzDir() + "/" + kFiles[i];
        std::remove(path.c_str());
        if (at > size) continue;   // fewer parts than files: the rest are missing
        size_t end = at;
        while (end + 3 <= size && !(data[end] == 0xFF && data[end + 1] == 0 && data[end + 2] == 0xFF)) ++end;
        if (end + 3 > size) end = size;
        Put(path, data + at, end - at);
        at = end + 3;
    }
    // The check runs on a state of its own: the caller's stays as it was.
    static ProgramState before;
    ProgramState& callers = *CurrentProgram();
    before = callers;
    CheckResult r = CheckFolder(FuzzDir());
    if (CurrentProgram() != &callers || callers != before) std::abort();
    if (r.scripts != 3 || r.frames != 27) std::abort();
    for (const Finding& f : r.findings) {
        if (f.line < 0 || f.column < 0 || static_cast<size_t>(f.code) >= kFindingCodeCount || f.message.empty()) std::abort();
    }
    return 0;
}
