// Polling the program's files: one stat per file the program reads.
#include "tools/view/watch.h"

#include <sys/stat.h>

#include <string>

#include "actors/script.h"
#include "gfx/frames.h"

namespace {

const char* const kTestImage = "PNG9/hk01_01.png";

FileStamp Stamp(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return FileStamp{false, 0, 0, 0, 0};
    int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return FileStamp{true, static_cast<uint64_t>(st.st_size), ns, static_cast<uint64_t>(st.st_ino),
                     static_cast<uint32_t>(st.st_mode)};
}

// The frame file names, built once by the program's own frameText.
const std::vector<std::string>& FramePaths() {
    static std::vector<std::string> paths;
    if (paths.empty()) {
        for (const FrameSet& set : FRAME_SETS) {
            for (int n = 1; n <= set.count; ++n) paths.push_back(frameText(set.set, n / 10, n % 10));
        }
    }
    return paths;
}

}  // namespace

bool FolderStamp::operator==(const FolderStamp& o) const {
    if (files.size() != o.files.size()) return false;
    for (size_t i = 0; i < files.size(); ++i) {
        const FileStamp& a = files[i];
        const FileStamp& b = o.files[i];
        if (a.exists != b.exists || a.size != b.size || a.mtimeNs != b.mtimeNs ||
            a.inode != b.inode || a.mode != b.mode) {
            return false;
        }
    }
    return true;
}

FolderStamp StampFolder() {
    FolderStamp s;
    for (const char* dir : {"Scripts", "Data", "PNG9"}) s.files.push_back(Stamp(dir));
    for (const ScriptFile& f : SCRIPT_FILES) s.files.push_back(Stamp(f.path));
    for (const std::string& p : FramePaths()) s.files.push_back(Stamp(p.c_str()));
    s.files.push_back(Stamp(kTestImage));
    return s;
}
