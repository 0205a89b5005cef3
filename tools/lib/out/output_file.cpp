// Output files through a temporary file beside them and one rename.
#include "tools/lib/out/output_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string AbsoluteOutput(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : p.string();
}

std::string TempBeside(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(getpid()) + ".tmp";
}

bool MoveIntoPlace(const std::string& temp, const std::string& path) {
    if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

bool OpenOutput(OutputFile& out, const std::string& path, const char* mode) {
    out.path = AbsoluteOutput(path);
    out.temp = TempBeside(out.path);
    std::string why;
    if (!MakeFoldersFor(out.path, why)) {
        out.why = why;
        return false;
    }
    out.f = std::fopen(out.temp.c_str(), mode);
    if (out.f == nullptr) out.why = out.path + ": cannot be created";
    return out.f != nullptr;
}

bool CommitOutput(OutputFile& out, bool ok) {
    if (out.f == nullptr) return false;
    ok = ok && std::fflush(out.f) == 0 && !std::ferror(out.f);
    ok = std::fclose(out.f) == 0 && ok;
    out.f = nullptr;
    if (!ok) {
        std::remove(out.temp.c_str());
        return false;
    }
    return MoveIntoPlace(out.temp, out.path);
}

void AbandonOutput(OutputFile& out) { CommitOutput(out, false); }

bool StdoutWritten(const char* program) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: writing the standard output failed\n", program);
    return false;
}
