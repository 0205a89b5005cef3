// The loader when memory runs out: a 256 MiB image in a sparse file, under a limit on the address
// space of a child process. Not run under the sanitizers, whose own mappings the limit would break.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "files.h"
#include "gfx/texture.h"

namespace {

// Bytes of address space the process uses now.
long AddressSpace() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// Runs LoadTGA on path in a child whose address space can grow by 128 MiB at most; the child's exit
// code is 0 when the load failed and left width, height, bpp set and pixels null.
int LoadInLimitedChild(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
        rlim_t limit = static_cast<rlim_t>(AddressSpace()) + (128L << 20);
        rlimit r = {limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
        unsigned char before = 0;
        TextureImage image = {&before, 7, 1, 1, 0};
        int result = LoadTGA(&image, path.c_str());
        bool asSaid = image.pixels == nullptr && image.bpp == 32 && image.width == 8192 &&
                      image.height == 8192 && image.texId == 0;
        _exit(result == 0 && asSaid ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST(TgaAllocation, BufferThatCannotBeAllocatedLeavesSizesSetAndNoPixels) {
    TempDir dir;
    // The whole declared pixel data is there (as a hole in a sparse file), so only the
    // allocation can fail.
    std::string path = dir.Write("huge.tga", MakeTga(8192, 8192, 32, {}));
    ASSERT_EQ(truncate(path.c_str(), 18 + 8192LL * 8192 * 4), 0);
    EXPECT_EQ(LoadInLimitedChild(path), 0);
}

TEST(TgaAllocation, ShortFileDeclaringHugeImageIsRejectedTheSameWay) {
    TempDir dir;
    std::string path = dir.Write("short.tga", MakeTga(8192, 8192, 32, Bytes(12, 0)));
    EXPECT_EQ(LoadInLimitedChild(path), 0);
}

}  // namespace
