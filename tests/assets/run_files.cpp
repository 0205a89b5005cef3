// Temp folders, tool runs and file readers shared by the data tests.
#include "run_files.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
    char pattern[] = "/tmp/stage-assets-XXXXXX";
    // mkdtemp fills in the X's in place and returns the same buffer, so the pattern must be a
    // writable array; on failure it returns null and path stays empty.
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string BuildPath(const std::string& name) { return std::string(STAGE_BUILD_DIR) + "/" + name; }
std::string SourcePath(const std::string& name) { return std::string(STAGE_SOURCE_DIR) + "/" + name; }

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    // A command that exits with 3 gives 3; one ended by a signal, or never started, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteString(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set between the two read calls: the buffer size and libpng's conversion both follow
    // it, so a 64x48 picture takes 64 * 48 * 4 = 12288 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return ok;
}

void CopyAssets(const std::string& dir) {
    std::filesystem::copy(SourcePath("assets"), dir, std::filesystem::copy_options::recursive);
}

bool ReadTrace(const std::string& path, std::vector<TraceRow>& rows) {
    std::ifstream in(path);
    std::string line;
    // The first line is dropped unread as a heading; an empty or unopened file fails here.
    if (!std::getline(in, line)) return false;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell;
        std::vector<long> values;
        while (std::getline(cells, cell, ',')) values.push_back(std::strtol(cell.c_str(), nullptr, 10));
        // Two leading values plus 64 for r; a blank line gives none and fails too, leaving the
        // rows already appended in place.
        if (values.size() != 66) return false;
        TraceRow row = {static_cast<int>(values[0]), static_cast<int>(values[1]), {}};
        for (int i = 0; i < 64; ++i) row.r[i] = static_cast<int32_t>(values[i + 2]);
        rows.push_back(row);
    }
    return true;
}
