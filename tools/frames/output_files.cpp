// All-or-nothing output: every output opened by the tools' one rule, temporary files written, renames at
// the end.
#include "tools/frames/output_files.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/lib/out/output_file.h"
#include "tools/lib/out/write_fully.h"

namespace {

// Writes all of bytes to fd; false (why set) when a write fails.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::string& path, std::string& why) {
    if (WriteFully(fd, bytes.data(), bytes.size())) return true;
    why = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void NoFlush(png_structp) {}

bool Encode(png_structp png, png_infop info, const Picture& pic, std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, pic.width, pic.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pic.height; ++y) png_write_row(png, pic.At(0, y));
    png_write_end(png, nullptr);
    return true;
}

// What stops a rename from putting a file at path, checked for every file before any rename, so
// a refusal leaves the folder as it was: a file made read-only (judged by its mode, as its owner
// would be, so that root is held to it too). What else is in the way (a folder) is the output
// rule's (tools/lib/out).
std::string InTheWay(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    if ((st.st_mode & 0222) == 0) return path + ": is read-only; make it writable (chmod u+w) to have it replaced";
    return "";
}

}  // namespace

bool WriteOutputs(const std::vector<FrameOutput>& files, std::string& why, bool& refused) {
    why.clear();
    refused = false;
    for (const FrameOutput& f : files) {
        const std::string problem = InTheWay(f.path);
        if (!problem.empty()) why += (why.empty() ? "" : "\n") + problem;
    }
    if (!why.empty()) return false;
    // Every output opened first (a FIFO that nothing reads, a folder in the way refuse the call),
    // then the temporary files written, then the outputs written through, then all renamed.
    struct Opened {
        int fd = -1;
        std::string temp;
    };
    std::vector<Opened> opened(files.size());
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        std::string problem;
        opened[i].fd = OpenOutputFd(files[i].path, opened[i].temp, problem);
        if (opened[i].fd < 0) {
            why = files[i].path + ": cannot be written (" + problem + ")";
            refused = LastOutputRefused();
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < files.size(); ++i) {
        if (!opened[i].temp.empty()) ok = WriteAll(opened[i].fd, files[i].bytes, files[i].path, why);
    }
    for (size_t i = 0; ok && i < files.size(); ++i) {
        if (opened[i].temp.empty()) ok = WriteAll(opened[i].fd, files[i].bytes, files[i].path, why);
    }
    for (size_t i = 0; ok && i < files.size(); ++i) {
        if (close(opened[i].fd) != 0 && ok) {
            why = files[i].path + ": cannot be written (" + std::strerror(errno) + ")";
            ok = false;
        }
        opened[i].fd = -1;
        if (ok && !MoveIntoPlace(opened[i].temp, files[i].path)) {
            why = files[i].path + ": cannot be put in place (" + std::strerror(errno) + ")";
            ok = false;
        }
        if (ok) opened[i].temp.clear();
    }
    for (Opened& o : opened) {
        if (o.fd >= 0) close(o.fd);
        DropTemp(o.temp);
    }
    return ok;
}

std::vector<uint8_t> EncodePng(const Picture& pic) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || !Encode(png, info, pic, out)) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}
