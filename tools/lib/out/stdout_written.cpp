// The check that the standard output was written whole, for every tool (the Windows build's too).
#include <cstdio>

#include "tools/lib/out/output_file.h"

bool StdoutWritten(const char* program) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: writing the standard output failed\n", program);
    return false;
}
