// Temp folders, file helpers, forked and unprivileged runs, stage-record as a child process, and
// readers for its trace and PNG frames.
#include "support.h"

#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <signal.h>
#include <sys/mman.h>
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
#include <stdexcept>
#include <thread>

#include "diag/messages.h"
#include "files/run_folders.h"
#include "gfx/frames.h"

namespace fs = std::filesystem;

namespace {

// RunForked hands this to alarm(). SIGALRM's default action ends the child, so StatusOf reports a
// run stopped this way as 100 + 14 = 114.
const unsigned kChildSeconds = 120;

// The order matters: once setuid has given up root, the process may no longer change its groups or
// gid.
bool DropToNobody() {
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

// Exit code 3 gives 3 and death by SIGKILL (9) gives 109, so a child's own exit codes must stay
// below 100 to be told from signals.
int StatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
    return -1;
}

std::string TempPattern(const char* name) { return (fs::temp_directory_path() / name).string(); }

// The recorder as the given user can run it. The build folder may lie under a home folder that
// only root may enter, so an unprivileged run uses a copy in a temporary folder open to all.
std::string RecorderFor(bool asNobody) {
    const std::string program = BuildPath("stage-record");
    if (!asNobody) return program;
    // Static, so the first unprivileged run makes the copy and later ones reuse it. It is removed
    // when this process exits normally; forked children leave through _exit and so do not delete
    // it.
    static TempDir copies;
    const std::string copy = copies / "stage-record";
    std::error_code ignored;
    if (!PathExists(copy)) fs::copy_file(program, copy, ignored);
    chmod(copy.c_str(), 0755);
    return copy;
}

}  // namespace

// mkdtemp replaces the X's in the string itself and makes the folder with mode 0700, hence the
// writable pattern and the chmod that lets other users in.
TempDir::TempDir() {
    std::string pattern = TempPattern("stage-test-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0777);
}

TempRunDir::TempRunDir() {
    const std::string scripts = *this / STAGE_SCRIPTS_FOLDER;
    if (mkdir(scripts.c_str(), 0777) != 0) throw std::runtime_error("mkdir " + scripts + " failed");
    // mkdir's mode is cut down by the umask; chmod sets it in full.
    chmod(scripts.c_str(), 0777);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Adds the owner's rights to each entry before the iterator steps into it, so that remove_all
    // can list and empty folders a test had locked. The error_code forms keep the destructor from
    // throwing.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string full = *this / name;
    if (!WriteFile(full, bytes)) throw std::runtime_error("cannot write " + full);
    return full;
}

std::string BuildPath(const std::string& name) { return std::string(STAGE_BUILD_DIR) + "/" + name; }
std::string SourcePath(const std::string& name) { return std::string(STAGE_SOURCE_DIR) + "/" + name; }

// A folder that cannot be made is not reported by itself: the open then fails, the stream stays in
// a failed state and the result is false.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// An empty file and an unreadable one both give ""; ReadBytes tells them apart.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Only '\n' is dropped: a line ending in CR LF keeps its CR. A missing file gives no lines.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string LogLine(const char* message) {
    std::string line = message;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

std::vector<std::string> LogHeader() {
    std::vector<std::string> lines;
    std::istringstream text(std::string(kLogHeader) + kLogRequired);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> CleanLog() {
    std::vector<std::string> lines = LogHeader();
    lines.push_back(LogLine(kLogAllLoaded));
    lines.push_back(LogLine(kLogEnd));
    return lines;
}

std::vector<FrameName> FrameFiles() {
    std::vector<FrameName> files;
    for (const FrameSet& f : FRAME_SETS) {
        for (int n = 1; n <= f.count; ++n) {
            // The slot is the number of files listed so far plus one, so it runs on across sets
            // while n starts again at 1. After a first set of 3 frames, frame 1 of the next set
            // has slot 4.
            files.push_back({f.set, n, FramePath(static_cast<int>(files.size()) + 1)});
        }
    }
    return files;
}

void CopyAssets(const std::string& dir) {
    fs::create_directories(dir);
    for (const char* folder : {"Data", "PNG9", "Scripts"}) {
        fs::copy(fs::path(STAGE_SOURCE_DIR) / "assets" / folder, fs::path(dir) / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

bool CanDropPrivileges() { return geteuid() == 0; }

int RunForked(const std::function<int()>& fn, bool asNobody) {
    // Output still buffered at the fork would be copied into the child and written twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        alarm(kChildSeconds);  // a run that never ends fails its test instead of hanging it
        if (asNobody && !DropToNobody()) _exit(99);
        int code = fn();
        // _exit skips the exit handlers and static destructors inherited from the parent, and also
        // stdio's flush, which is therefore done by hand. Only the low 8 bits of code reach the
        // parent.
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return StatusOf(status);
}

std::string RunForkedCheck(const std::function<std::string()>& check, bool asNobody) {
    const size_t kSize = 4096;
    // The child's ordinary memory is its own after the fork, so its message comes back through a
    // shared mapping, cut to 4095 characters.
    void* shared = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return "no shared memory for the child's message";
    char* message = static_cast<char*>(shared);
    message[0] = '\0';
    const int status = RunForked([&]() {
        const std::string found = check();
        std::snprintf(message, kSize, "%s", found.c_str());
        return found.empty() ? 0 : 1;
    }, asNobody);
    std::string result = message;
    munmap(shared, kSize);
    // Status 1 with no message did not come from a failed check, for instance when the code under
    // test called exit(1), so it falls through and is reported as an odd ending.
    if (status == 0 || (status == 1 && !result.empty())) return result;
    if (status == 99 && asNobody) return "the child could not become nobody";
    if (status >= 100) return "the child died of signal " + std::to_string(status - 100);
    return "the child ended with status " + std::to_string(status);
}

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output goes to files instead of pipes, so a recorder that prints a lot cannot block on a full
// pipe while the parent is only polling. If the files or the fork fail, status stays -1.
RecordRun RunRecord(const std::string& dir, const std::vector<std::string>& args,
                    const RecordOptions& options) {
    RecordRun run;
    std::string outName = TempPattern("stage-record-out-XXXXXX");
    std::string errName = TempPattern("stage-record-err-XXXXXX");
    const int outFd = mkstemp(outName.data());
    const int errFd = mkstemp(errName.data());
    if (outFd < 0 || errFd < 0) {
        if (outFd >= 0) {
            close(outFd);
            unlink(outName.c_str());
        }
        if (errFd >= 0) {
            close(errFd);
            unlink(errName.c_str());
        }
        return run;
    }
    std::string program = RecorderFor(options.asNobody);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must be complete before this loop and
    // unchanged until execv.
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        // The output files are opened and the folder is entered before the rights are dropped, as
        // nobody might be allowed neither. Exit codes 97, 98 and 99 tell a failed chdir, execv and
        // change of user apart.
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(97);
        if (options.asNobody && !DropToNobody()) _exit(99);
        // putenv keeps the pointer, not a copy; options.env lives until execv. Being in the child,
        // this leaves the parent's environment alone.
        for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
        execv(program.c_str(), argv.data());
        _exit(98);
    }
    close(outFd);
    close(errFd);
    if (child > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
        int status = 0;
        struct rusage usage = {};
        for (;;) {
            // wait4 also returns the child's resource usage, from which the peak memory is taken.
            // With WNOHANG it returns 0 while the child runs.
            pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child) break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // The killed child must still be waited for, to reap it and to get its status,
                // normally 109.
                wait4(child, &status, 0, &usage);
                break;
            }
            // The child has not been reaped yet, so its pid cannot have passed to another process.
            if (options.watch) options.watch(child);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.status = StatusOf(status);
        run.maxRssKb = usage.ru_maxrss;
    }
    run.out = ReadFile(outName);
    run.err = ReadFile(errName);
    unlink(outName.c_str());
    unlink(errName.c_str());
    return run;
}

// Quotes may open inside a word: a'b c'd is the single word ab cd, and '' gives an empty word.
// There are no backslash escapes, and an unclosed quote runs to the end of the text.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : text) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

RecordRun RunRecord(const std::string& dir, const std::string& args) {
    return RunRecord(dir, SplitWords(args));
}

// Rows are appended to what the caller's vector already holds.
bool ReadTrace(const std::string& path, std::vector<TraceRow>& rows, std::string* header) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (header != nullptr) *header = line;
    bool whole = true;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<long long> v;
        bool numbers = true;
        for (std::string field; std::getline(fields, field, ',');) {
            char* end = nullptr;
            v.push_back(std::strtoll(field.c_str(), &end, 10));
            // The end pointer catches trailing characters such as "12x". An empty field needs its
            // own test, because there strtoll also stops at '\0'.
            numbers = numbers && !field.empty() && *end == '\0';
        }
        // 66 fields are the tick, the character and 64 registers, so r[0] comes from v[2] and
        // r[63] from v[65].
        if (!numbers || v.size() != 66) {
            whole = false;
            continue;
        }
        TraceRow row = {};
        row.tick = static_cast<int>(v[0]);
        row.obj = static_cast<int>(v[1]);
        for (int i = 0; i < 64; ++i) row.r[i] = static_cast<int32_t>(v[2 + i]);
        rows.push_back(row);
    }
    return whole;
}

std::vector<TraceRow> ReadTrace(const std::string& path) {
    std::vector<TraceRow> rows;
    ReadTrace(path, rows);
    return rows;
}

bool ReadPng(const std::string& path, PngImage& image, bool withAlpha) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: 128 x 128 takes 49152
    // bytes as RGB and 65536 as RGBA.
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.channels = withAlpha ? 4 : 3;
    // The zeros matter for RGB: with no background given, libpng blends transparent pixels onto
    // what the buffer holds, here black.
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    bool ok = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

long ProcStatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);) {
        // The colon in the prefix makes the whole name match, so "VmP" does not find VmPeak. atol
        // skips the blanks and stops before " kB".
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
    }
    return -1;
}
