// Preloaded into the program (LD_PRELOAD) by stage-bench-ticks: notes the time of every present
// (SDL_GL_SwapWindow, one per tick) and writes them, in ms from the first, to the file that
// STAGE_PRESENT_LOG names when the process ends.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Never destroyed, so that it outlives the writer below.
std::vector<long long>& Times() {
    static std::vector<long long>* times = new std::vector<long long>();
    return *times;
}

struct Writer {
    ~Writer() {
        const char* path = std::getenv("STAGE_PRESENT_LOG");
        if (path == nullptr) return;
        FILE* f = std::fopen(path, "w");
        if (f == nullptr || Times().empty()) {
            if (f != nullptr) std::fclose(f);
            return;
        }
        for (long long t : Times()) std::fprintf(f, "%lld\n", t - Times().front());
        std::fclose(f);
    }
} writer;

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    Times().push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count());
    if (next != nullptr) next(window);
}
