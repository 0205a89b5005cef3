// The machine a benchmark runs on, for its output: the cores and the load average (other
// processes competing for them) over the last minute, as the kernel reports it.
#ifndef STAGE_BENCH_MACHINE_LOAD_H
#define STAGE_BENCH_MACHINE_LOAD_H

#include <cstdio>
#include <cstdlib>
#include <thread>

// Prints "machine: N cores, load average L over the last minute (when)".
inline void PrintMachineLoad(const char* when) {
    double load[1] = {-1};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    std::printf("machine: %u cores, load average %.2f over the last minute (%s)\n",
                std::thread::hardware_concurrency(), load[0], when);
}

#endif
