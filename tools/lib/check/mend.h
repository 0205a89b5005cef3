// The advice that ends a frame finding, in the words of the system the checker runs on: on
// Linux the stage-frames call that rewrites the frame, on Windows (whose zip holds no
// stage-frames) the steps in an image editor, with the file's path as Windows writes it.
#ifndef STAGE_TOOLS_LIB_CHECK_MEND_H
#define STAGE_TOOLS_LIB_CHECK_MEND_H

#include <string>

// "; mend it ..." for the frame PATH of the folder DIR. OPTIONS are stage-frames import's, each
// followed by a space ("--like-set --flip "): what the mend does besides saving the frame again
// as the program reads it.
std::string Mend(const std::string& dir, const std::string& path, const std::string& options = "");

#endif
