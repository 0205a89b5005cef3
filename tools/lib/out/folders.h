// The folders on an output's path, made as the tools' one rule for outputs into folders that do
// not exist says.
#ifndef STAGE_TOOLS_LIB_OUT_FOLDERS_H
#define STAGE_TOOLS_LIB_OUT_FOLDERS_H

#include <string>

// The one rule for outputs into folders that do not exist: every output, a file or a folder of
// the tool's own making (stage-record --png DIR), is created with the folders missing on its
// path, as mkdir -p makes them, when the tool creates it. A run folder a tool reads or adds to
// (--dir, --from, --into) is no output: it must exist. False, why "DIR: cannot be made (...)",
// when a folder cannot be made (a file in the way, no permission).
bool MakeFolders(const std::string& folder, std::string& why);
// The same for the folder that holds the file at path.
bool MakeFoldersFor(const std::string& path, std::string& why);

#endif
