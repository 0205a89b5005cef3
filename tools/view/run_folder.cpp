// The private working folder: three links and an empty folder in place of debug.log.
#include "tools/view/run_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

const char* const kLinked[] = {"Scripts", "Data", "PNG9"};

}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return path;
    std::string base = cwd.data();
    if (path.empty() || path == ".") return base;
    return base + "/" + path;
}

std::string EnterRunFolder(const std::string& dir, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/stage-view.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = "cannot make a working folder under " + pattern;
        return "";
    }
    std::string run = name.data();
    for (const char* sub : kLinked) {
        std::string target = dir + "/" + sub;
        if (symlink(target.c_str(), (run + "/" + sub).c_str()) != 0) {
            error = "cannot link " + target + " into " + run;
            RemoveRunFolder(run);
            return "";
        }
    }
    if (mkdir((run + "/debug.log").c_str(), 0700) != 0 || chdir(run.c_str()) != 0) {
        error = "cannot prepare the working folder " + run;
        RemoveRunFolder(run);
        return "";
    }
    return run;
}

void RemoveRunFolder(const std::string& run) {
    if (run.empty()) return;
    for (const char* sub : kLinked) unlink((run + "/" + sub).c_str());
    rmdir((run + "/debug.log").c_str());
    rmdir(run.c_str());
}
