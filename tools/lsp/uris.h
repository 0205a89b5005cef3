// file:// URIs and the run folder a script lives in.
#ifndef STAGE_TOOLS_LSP_URIS_H
#define STAGE_TOOLS_LSP_URIS_H

#include <string>

// The path of a file:// URI, its %XX escapes decoded; "" for any other URI.
std::string UriPath(const std::string& uri);
// The file:// URI of an absolute path, escaping what a URI path may not hold.
std::string PathUri(const std::string& path);

// A file of a run folder: the folder, and the path in it ("Scripts/scr_walk.txt").
struct FolderFile {
    std::string folder;   // "" when the path is in no run folder
    std::string inFolder;
};
// The run folder of a file in its Scripts/, Data/ or PNG9/ folder.
FolderFile InRunFolder(const std::string& path);

#endif
