// Polling the program's files: one stat per file the program reads.
#include "tools/view/watch.h"

#include <sys/stat.h>

#include <string>

#include "actors/script.h"
#include "app/startup_image.h"
#include "gfx/frames.h"

namespace {

// Records the watched paths as stat results in one fixed order, so two snapshots are compared
// position by position and no path needs to be stored.
FileStamp Stamp(const char* path) {
    struct stat st;
    // Any stat failure gives this same zeroed stamp, so a path that stays missing compares equal
    // from poll to poll.
    if (stat(path, &st) != 0) return FileStamp{false, 0, 0, 0, 0};
    // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
    int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return FileStamp{true, static_cast<uint64_t>(st.st_size), ns, static_cast<uint64_t>(st.st_ino),
                     static_cast<uint32_t>(st.st_mode)};
}

}  // namespace

bool FolderStamp::operator==(const FolderStamp& o) const {
    // The loop indexes both lists by i, so their lengths must match first.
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
    // A folder's own time changes when an entry is added, removed or renamed.
    for (const char* dir : {"Scripts", "Data", "PNG9"}) s.files.push_back(Stamp(dir));
    for (const ScriptFile& f : SCRIPT_FILES) s.files.push_back(Stamp(f.path));
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) s.files.push_back(Stamp(FramePath(slot)));
    s.files.push_back(Stamp(kTestImagePath));
    return s;
}
