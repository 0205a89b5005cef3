// Missing folders on an output's path, made as mkdir -p makes them.
#include "tools/lib/out/folders.h"

#include <filesystem>
#include <system_error>

bool MakeFolders(const std::string& folder, std::string& why) {
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::error_code isDir;
    if (std::filesystem::is_directory(folder, isDir)) return true;
    // The first part of the path that is there and is not a folder is in the way.
    std::filesystem::path part;
    for (const std::filesystem::path& name : std::filesystem::path(folder)) {
        part /= name;
        std::error_code e;
        if (std::filesystem::exists(part, e) && !std::filesystem::is_directory(part, e)) {
            why = part.string() + ": is not a folder" +
                  (part == std::filesystem::path(folder) ? std::string() : ", so " + folder + " cannot be made");
            return false;
        }
    }
    why = folder + ": cannot be made (" + (ec ? ec.message() : std::string("not a folder")) + ")";
    return false;
}

bool MakeFoldersFor(const std::string& path, std::string& why) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 || MakeFolders(path.substr(0, slash), why);
}
