// Opens a file for reading only when the standard library says it is a regular file. Names are
// UTF-8 (Linux's, and Windows' with the UTF-8 code page of the programs' manifest), so they reach
// the library as UTF-8 paths, not in whatever narrow encoding its conversion assumes.
#include "files/regular_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

bool IsRegularFile(const char* path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec);
}

std::FILE* OpenRegularFile(const char* path, const char* mode) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(std::filesystem::u8path(path), ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        errno = ENOENT;
        return nullptr;
    }
    // When the status cannot be had (a folder on the way that may not be searched), the open
    // fails in the same way and says why.
    if (st.type() != std::filesystem::file_type::none && !std::filesystem::is_regular_file(st)) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path, mode);
}
