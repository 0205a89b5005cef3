// debug.log that is not a regular file (a FIFO with or without a reader, a device, one that fails
// every write) never blocks or stops a run; concurrent runs in one folder leave one run's whole
// log, the others saying in one line that the log is taken.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "diag/messages.h"
#include "support/support.h"

namespace {

// A run folder with the program's data, as the program's first argument to stage-record.
struct Folder {
    TempDir dir;
    Folder() { CopyAssets(dir / "run"); }
    std::string log() const { return dir / "run/debug.log"; }
    RecordRun Run(unsigned ticks) { return RunRecord(dir.path(), "--dir run --ticks " + std::to_string(ticks)); }
};

// A character device of our own (mknod as root; else a link to the machine's): null or full.
bool MakeDevice(const std::string& path, bool full) {
    if (getuid() == 0) return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, full ? 7 : 3)) == 0;
    return symlink(full ? "/dev/full" : "/dev/null", path.c_str()) == 0;
}

TEST(OddLog, AFifoADeviceOrAFailingDeviceNeverStopsTheRun) {
    for (const char* kind : {"fifo with no reader", "null device", "full device"}) {
        SCOPED_TRACE(kind);
        Folder f;
        const std::string k = kind;
        ASSERT_TRUE(k == "fifo with no reader" ? mkfifo(f.log().c_str(), 0644) == 0 : MakeDevice(f.log(), k == "full device"));
        // No open waits for a reader and no write for room: the run ends as it always does.
        RecordRun r = f.Run(120);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        struct stat st;
        ASSERT_EQ(stat(f.log().c_str(), &st), 0);
        EXPECT_TRUE(k == "fifo with no reader" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode)) << "replaced";
    }
}

TEST(OddLog, AFifoWithAReaderGetsTheWholeLog) {
    Folder f;
    ASSERT_EQ(mkfifo(f.log().c_str(), 0644), 0);
    // The test is the reader: open (without waiting for a writer) before the run, read after it;
    // the run's log is far smaller than what the FIFO holds.
    const int fd = open(f.log().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    RecordRun r = f.Run(60);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(fd);
    std::string clean;
    for (const std::string& line : CleanLog()) clean += line + "\n";
    EXPECT_EQ(got, clean);
}

// Six runs at once in one folder, again and again: the log is always one run's whole log, and
// each run that found it taken said so in one line and ran on to its end.
TEST(ConcurrentRuns, TheLogIsOneRunsWholeLog) {
    Folder f;
    int taken = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<RecordRun> runs(6);
        std::vector<std::thread> threads;
        for (RecordRun& r : runs) threads.emplace_back([&f, &r] { r = f.Run(3000); });
        for (std::thread& t : threads) t.join();
        for (const RecordRun& r : runs) {
            EXPECT_EQ(r.status, 0) << r.err;
            if (r.err.empty()) continue;
            EXPECT_EQ(r.err, kLogTaken);
            taken += 1;
        }
        const std::vector<std::string> log = ReadLines(f.log());
        const std::vector<std::string> clean = CleanLog();
        EXPECT_EQ(log, clean) << "round " << round;
    }
    std::printf("runs that found the log taken: %d of 18\n", taken);
}

}  // namespace
