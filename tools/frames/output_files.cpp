// All-or-nothing output: temporary files first (mkstemp beside the target), renames at the end.
#include "tools/frames/output_files.h"

#include "tools/lib/out/folders.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteTemp(const OutputFile& f, std::string& temp, std::string& why) {
    const size_t slash = f.path.rfind('/');
    const std::string base = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? "" : f.path.substr(0, slash + 1);
    std::string pattern = dir + "." + base + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        why = f.path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    temp = pattern;
    size_t done = 0;
    while (done < f.bytes.size()) {
        const ssize_t n = write(fd, f.bytes.data() + done, f.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = f.path + ": cannot be written (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file readable by its owner alone; a frame is an ordinary file.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || close(fd) != 0) {
        why = f.path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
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
// a refusal leaves the folder as it was: a folder or other non-file in its place, or a file made
// read-only (judged by its mode, as its owner would be, so that root is held to it too).
std::string InTheWay(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return "";
    if (!S_ISREG(st.st_mode)) return path + ": is in the way: not a file (a folder?)";
    if ((st.st_mode & 0222) == 0) return path + ": is read-only; make it writable (chmod u+w) to have it replaced";
    return "";
}

}  // namespace

bool WriteOutputs(const std::vector<OutputFile>& files, std::string& why) {
    std::vector<std::string> temps;
    bool ok = true;
    why.clear();
    for (const OutputFile& f : files) {
        const std::string problem = InTheWay(f.path);
        if (!problem.empty()) why += (why.empty() ? "" : "\n") + problem;
    }
    if (!why.empty()) return false;
    for (const OutputFile& f : files) {
        std::string temp;
        ok = MakeFoldersFor(f.path, why) && WriteTemp(f, temp, why);
        if (!temp.empty()) temps.push_back(temp);
        if (!ok) break;
    }
    for (size_t i = 0; ok && i < files.size(); ++i) {
        if (std::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
            why = files[i].path + ": cannot be put in place (" + std::strerror(errno) + ")";
            ok = false;
        }
        if (ok) temps[i].clear();
    }
    for (const std::string& t : temps)
        if (!t.empty()) std::remove(t.c_str());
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
