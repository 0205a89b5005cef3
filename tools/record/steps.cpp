// The steps file, written beside its place and put there at the end as every output is.
#include "tools/record/steps.h"

#include <cstdio>

#include "tools/lib/out/output_file.h"

namespace {

struct Steps {
    std::FILE* f = nullptr;
    OutputFile out;
    bool failed = false;
} steps;

// The stream's buffer, for the whole process: glibc takes a size only with a buffer given, and
// would otherwise write in pieces of 4 KB.
char streamBuffer[1 << 18];

}  // namespace

bool OpenSteps(const std::string& path) {
    steps.failed = false;
    if (!OpenOutput(steps.out, path, "wb")) return false;
    steps.f = steps.out.f;
    std::setvbuf(steps.f, streamBuffer, _IOFBF, sizeof streamBuffer);
    if (std::fputs("tick,obj,slot,step,valid\n", steps.f) < 0) steps.failed = true;
    return true;
}

void WriteStep(uint32_t tick, int obj, int32_t slot, int32_t step, bool valid) {
    if (steps.f == nullptr || steps.failed) return;
    if (std::fprintf(steps.f, "%u,%d,%d,%d,%d\n", tick, obj, slot, step, valid ? 1 : 0) < 0) steps.failed = true;
}

bool CloseSteps() {
    if (steps.f == nullptr) return true;
    steps.f = nullptr;
    return CommitOutput(steps.out, !steps.failed);
}

void AbandonSteps() {
    if (steps.f == nullptr) return;
    steps.f = nullptr;
    AbandonOutput(steps.out);
}
