// The private working folder: three links and an empty folder in place of debug.log.
#include "tools/view/run_folder.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kLinked[] = {"Scripts", "Data", "PNG9"};
// A working folder is "stage-view.PID.XXXXXX" in the temporary folder: the process that made it.
const char kPrefix[] = "stage-view.";

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the paths built from it would start at the root.
    return tmp && *tmp ? tmp : "/tmp";
}

// The process named in a working folder's name, 0 when the name is not one.
pid_t OwnerOf(const std::string& name) {
    // sizeof counts the closing zero, so this is 11, the length of the prefix.
    const size_t start = sizeof kPrefix - 1;
    if (name.compare(0, start, kPrefix) != 0) return 0;
    pid_t pid = 0;
    size_t i = start;
    // "stage-view.412.ab12cd" gives 412. The limit stops the sum before it can overflow; a number
    // of ten digits or more is then left standing on a digit, not a dot, and gives 0.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (name[i] - '0');
    return i > start && i < name.size() && name[i] == '.' ? pid : 0;
}

// Signal 0 delivers nothing and just checks that the process exists. A process of another user
// fails with EPERM, which must not count as gone.
bool IsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveStaleRunFolders() {
    const std::string tmp = TempFolder();
    DIR* d = opendir(tmp.c_str());
    if (d == nullptr) return;
    // Collected first and removed after closedir, so the folder does not change while it is being
    // read.
    std::vector<std::string> stale;
    for (dirent* e; (e = readdir(d)) != nullptr;) {
        const std::string name = e->d_name;
        const pid_t owner = OwnerOf(name);
        struct stat st;
        const std::string path = tmp + "/" + name;
        // lstat does not follow links, so a link with a fitting name is skipped, as is another
        // user's folder.
        if (owner <= 0 || lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) continue;
        if (IsGone(owner)) stale.push_back(path);
    }
    closedir(d);
    // Only what a working folder holds is removed; a folder holding anything else stays.
    for (const std::string& run : stale) RemoveRunFolder(run);
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> cwd(4096);
    // Without a readable current directory the path comes back as given, still relative.
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return path;
    std::string base = cwd.data();
    if (path.empty() || path == ".") return base;
    return base + "/" + path;
}

std::string EnterRunFolder(const std::string& dir, std::string& error) {
    std::string pattern = TempFolder() + "/" + kPrefix + std::to_string(getpid()) + ".XXXXXX";
    // mkdtemp writes the folder's final name over the X's, so it needs a writable buffer closed by
    // a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = "cannot make a working folder under " + pattern;
        return "";
    }
    std::string run = name.data();
    for (const char* sub : kLinked) {
        // A relative target would be looked up from the link's own folder, which is why dir must
        // be absolute.
        std::string target = dir + "/" + sub;
        if (symlink(target.c_str(), (run + "/" + sub).c_str()) != 0) {
            error = "cannot link " + target + " into " + run;
            RemoveRunFolder(run);
            return "";
        }
    }
    // chdir comes last, so a failure before it leaves the current directory as it was.
    if (mkdir((run + "/debug.log").c_str(), 0700) != 0 || chdir(run.c_str()) != 0) {
        error = "cannot prepare the working folder " + run;
        RemoveRunFolder(run);
        return "";
    }
    return run;
}

void RemoveRunFolder(const std::string& run) {
    if (run.empty()) return;
    // unlink removes the link and not its target, and rmdir takes empty folders only. Errors are
    // passed over, so a half-made folder can be cleared too.
    for (const char* sub : kLinked) unlink((run + "/" + sub).c_str());
    rmdir((run + "/debug.log").c_str());
    rmdir(run.c_str());
}
