// Helpers for the hostile-input and long-run tests: temp folders, forked and unprivileged runs,
// stage-record as a child process, and readers for its trace and PNG frames.
#include "support.h"

#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

TempDir::TempDir() {
    char pattern[] = "/tmp/stage-hostile-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    // Runs as nobody must be able to write into it.
    chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Folders made unreadable by a test must be open again to be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void CopyAssets(const std::string& dir) {
    for (const char* folder : {"Data", "PNG9", "Scripts"}) {
        fs::copy(fs::path(STAGE_SOURCE_DIR) / "assets" / folder, fs::path(dir) / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

std::vector<std::string> LogHeader() {
    return {"Debugging Log:", "* Required scripts:", "- scr_idle.txt", "- scr_turn.txt",
            "- scr_walk.txt"};
}

std::vector<std::string> CleanLog() {
    std::vector<std::string> lines = LogHeader();
    lines.push_back("All scripts loaded successfully.");
    lines.push_back("End of log.");
    return lines;
}

bool CanDropPrivileges() { return geteuid() == 0; }

namespace {

bool DropToNobody() {
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
    return -1;
}

}  // namespace

int RunForked(const std::function<int()>& fn, bool asNobody) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (asNobody && !DropToNobody()) _exit(99);
        _exit(fn());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return StatusOf(status);
}

RecordRun RunRecord(const std::string& dir, const std::vector<std::string>& args, bool asNobody,
                    const std::function<void(pid_t)>& watch, int timeoutSeconds,
                    const std::vector<std::string>& env) {
    RecordRun run;
    char errName[] = "/tmp/stage-hostile-err-XXXXXX";
    int errFd = mkstemp(errName);
    if (errFd < 0) return run;
    std::string program = std::string(STAGE_BUILD_DIR) + "/stage-record";
    std::vector<std::string> words = {program, "--dir", dir};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(errFd, 2);
        if (asNobody && !DropToNobody()) _exit(99);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execv(program.c_str(), argv.data());
        _exit(98);
    }
    close(errFd);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    struct rusage usage = {};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        if (watch) watch(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = StatusOf(status);
    run.maxRssKb = usage.ru_maxrss;
    run.err = ReadFile(errName);
    unlink(errName);
    return run;
}

std::vector<TraceRow> ReadTrace(const std::string& path) {
    std::vector<TraceRow> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        TraceRow row = {};
        std::istringstream fields(line);
        std::string field;
        std::vector<long long> v;
        while (std::getline(fields, field, ',')) v.push_back(std::stoll(field));
        if (v.size() != 66) continue;
        row.tick = static_cast<uint32_t>(v[0]);
        row.obj = static_cast<int>(v[1]);
        for (int i = 0; i < 64; ++i) row.r[i] = static_cast<int32_t>(v[2 + i]);
        rows.push_back(row);
    }
    return rows;
}

bool ReadPng(const std::string& path, Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

long ProcStatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
    }
    return -1;
}
