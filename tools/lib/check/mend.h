// The advice that ends a frame finding, in the words of the system the checker runs on: on
// Linux the stage-frames call that rewrites the frame, on Windows (whose zip holds no
// stage-frames) the steps in an image editor, with the file's path as Windows writes it.
#ifndef STAGE_TOOLS_LIB_CHECK_MEND_H
#define STAGE_TOOLS_LIB_CHECK_MEND_H

#include <string>

enum class MendKind {
    Rewrite,  // saved again as the program reads it
    Flip,     // turned upside down, then saved so
    Fit,      // scaled down to fit, then saved so
};

// "; mend it with: ..." for the frame PATH of the folder DIR.
std::string Mend(const std::string& dir, const std::string& path, MendKind kind);

#endif
