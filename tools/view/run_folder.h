// The program runs in a private working folder: Scripts/, Data/ and PNG9/ link into the folder
// shown, debug.log is a folder, so the log goes to the panels and the user's files stay as they are.
#ifndef STAGE_TOOLS_VIEW_RUN_FOLDER_H
#define STAGE_TOOLS_VIEW_RUN_FOLDER_H

#include <string>

// Makes the folder for dir (absolute) and enters it; "" with error set on failure.
std::string EnterRunFolder(const std::string& dir, std::string& error);
// Removes it again (links and the log folder only: nothing of the folder shown).
void RemoveRunFolder(const std::string& runFolder);
// Removes the working folders of this user's viewers that ended without removing theirs (killed,
// say): those whose process no longer runs.
void RemoveStaleRunFolders();
// path made absolute against the current directory.
std::string AbsolutePath(const std::string& path);

#endif
