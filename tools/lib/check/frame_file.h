// One frame file as the program's decode sees it, with the reason in the file's own terms when
// the slot would stay empty; shared by stage-check and stage-frames.
#ifndef STAGE_TOOLS_LIB_CHECK_FRAME_FILE_H
#define STAGE_TOOLS_LIB_CHECK_FRAME_FILE_H

#include <string>

#include "gfx/texture.h"

enum class FrameFileState { Loads, Missing, Unreadable, Refused };

struct FrameFileStatus {
    FrameFileState state = FrameFileState::Loads;
    std::string reason;         // "no such file", "cannot be read", "run-length encoded (type 10)", ...
    bool mendable = false;      // a refusal that stage-frames import reads past
    bool colourMapped = false;  // a colour-mapped refusal
    std::string trueFormat;     // "PNG", "JPEG", "BMP", "GIF": another format under the .tga name
};

// Decodes path as the program does. When it loads, img holds the decoded frame (the caller
// frees img.pixels); otherwise img.pixels is null.
FrameFileStatus ReadFrameFile(const std::string& path, TextureImage& img);

// The file rel ("Data/hk01_05.tga") names under dir, matched without regard to letter case
// ("DATA/HK01_05.TGA", as Windows would open it); "" when there is none.
std::string FoundAs(const std::string& dir, const std::string& rel);

#endif
