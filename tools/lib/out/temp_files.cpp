// The table of open temporary files and the stop signals' handler, which only calls unlink(),
// signal() and raise() (all safe in a handler) on a fixed table.
#include "tools/lib/out/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

const int kSlots = 64;
const size_t kPathMax = 4096;
char paths[kSlots][kPathMax];
std::atomic<bool> used[kSlots];
volatile sig_atomic_t asked = 0;
bool gentle = false;
bool installed = false;

void RemoveAll() {
    for (int i = 0; i < kSlots; ++i)
        if (used[i].load()) unlink(paths[i]);
}

void OnStop(int signal) {
    if (gentle && asked == 0) {
        asked = signal;
        return;
    }
    RemoveAll();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void Install() {
    if (installed) return;
    installed = true;
    struct sigaction sa = {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a write or an open blocked when the signal comes returns EINTR.
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

bool KeepTemp(const char* path) {
    Install();
    if (std::strlen(path) >= kPathMax) return false;
    for (int i = 0; i < kSlots; ++i) {
        if (used[i].load()) continue;
        std::strcpy(paths[i], path);
        used[i].store(true);
        return true;
    }
    return false;
}

void ForgetTemp(const char* path) {
    for (int i = 0; i < kSlots; ++i) {
        if (used[i].load() && std::strcmp(paths[i], path) == 0) {
            used[i].store(false);
            return;
        }
    }
}

void StopWhenAsked() {
    gentle = true;
    Install();
}

int StopAsked() { return asked; }
