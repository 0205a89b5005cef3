// The viewer runs the program in a private working folder whose Scripts/, Data/ and PNG9/ are
// links into the folder shown, and whose debug.log is a folder: the program's log goes to the
// panels only, and the user's debug.log is left alone however often ticks are replayed.
#ifndef STAGE_TOOLS_VIEW_RUN_FOLDER_H
#define STAGE_TOOLS_VIEW_RUN_FOLDER_H

#include <string>

// Makes the folder for dir (absolute) and enters it; "" with error set on failure.
std::string EnterRunFolder(const std::string& dir, std::string& error);
// Removes it again (links and the log folder only: nothing of the folder shown).
void RemoveRunFolder(const std::string& runFolder);
// path made absolute against the current directory.
std::string AbsolutePath(const std::string& path);

#endif
