// What a command writes, kept in memory until every input has been read, then written each to a
// temporary file beside its place and renamed into place; and PNG encoding for those files.
#ifndef STAGE_TOOLS_FRAMES_OUTPUT_FILES_H
#define STAGE_TOOLS_FRAMES_OUTPUT_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/frames/picture.h"

struct FrameOutput {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Makes the folders, opens every output by the tools' one rule (tools/lib/out: a device or a FIFO
// written through, anything else not a regular file refused), writes every other file to a
// temporary name and, when all of them are written, renames them into place. A place taken by a
// folder or a read-only file, or a FIFO that nothing reads, refuses the whole call before anything
// is written (refused is then true for the rule's refusals). On failure the temporary files are
// removed, nothing is renamed, and why says which file failed and how (a line for each).
bool WriteOutputs(const std::vector<FrameOutput>& files, std::string& why, bool& refused);

// pic as an 8-bit RGBA PNG.
std::vector<uint8_t> EncodePng(const Picture& pic);

#endif
