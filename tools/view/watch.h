// Watching the folder for changes by polling: every file the program reads, by size, time and
// inode, so edits, replacements, removals and a folder that goes away are all seen.
#ifndef STAGE_TOOLS_VIEW_WATCH_H
#define STAGE_TOOLS_VIEW_WATCH_H

#include <cstdint>
#include <vector>

struct FileStamp {
    bool exists;
    uint64_t size;
    int64_t mtimeNs;
    uint64_t inode;
    uint32_t mode;
};

struct FolderStamp {
    std::vector<FileStamp> files;
    bool operator==(const FolderStamp& o) const;
    bool operator!=(const FolderStamp& o) const { return !(*this == o); }
};

// The stamp of the working directory's scripts, frames and test image.
FolderStamp StampFolder();

#endif
