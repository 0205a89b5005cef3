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
// The handlers there were before ours (SDL's, in the viewer): a tool that has one ends its run
// itself on a first signal, as it would without us.
struct sigaction previousTerm = {}, previousInt = {};

void RemoveAll() {
    for (int i = 0; i < kSlots; ++i)
        if (used[i].load()) unlink(paths[i]);
}

void OnStop(int signal) {
    const struct sigaction& previous = signal == SIGTERM ? previousTerm : previousInt;
    if (asked == 0 && (gentle || previous.sa_handler != SIG_DFL)) {
        asked = signal;
        if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) previous.sa_handler(signal);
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
    // A signal ignored (nohup, a shell's background job) stays ignored.
    sigaction(SIGTERM, nullptr, &previousTerm);
    sigaction(SIGINT, nullptr, &previousInt);
    if ((previousTerm.sa_flags & SA_SIGINFO) == 0 && previousTerm.sa_handler != SIG_IGN) sigaction(SIGTERM, &sa, nullptr);
    if ((previousInt.sa_flags & SA_SIGINFO) == 0 && previousInt.sa_handler != SIG_IGN) sigaction(SIGINT, &sa, nullptr);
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
