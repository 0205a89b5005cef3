// The clash check: every path made absolute and canonical (links followed as far as they lead),
// then compared with the others and with the run's inputs and log.
#include "tools/lib/recording/clashes.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "actors/script.h"
#include "app/startup_image.h"
#include "gfx/frames.h"

namespace fs = std::filesystem;

namespace {

fs::path Canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::absolute(fs::path(path)).lexically_normal() : p;
}

struct Input {
    std::string what;
    fs::path path;
};

// Canonical(dir / name) for the run's inputs, each folder resolved once: a name in it is looked at
// only to see whether it is a link, which alone is followed the whole way, as is a name that
// cannot be looked at. The run's thirty-odd inputs thus cost a lookup each, not one per folder on
// the way.
class RunPaths {
public:
    explicit RunPaths(const std::string& dir) : dir_(dir) {}

    fs::path Of(const std::string& name) {
        const fs::path relative(name);
        const fs::path full = dir_ / relative;
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(full, ec).type();
        if (type == fs::file_type::symlink || type == fs::file_type::none || type == fs::file_type::unknown) {
            return Canonical(full.string());
        }
        const std::string folder = relative.parent_path().string();
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            known = folders_.emplace(folder, Canonical((folder.empty() ? dir_ : dir_ / folder).string())).first;
        }
        return known->second / relative.filename();
    }

private:
    fs::path dir_;
    std::map<std::string, fs::path> folders_;
};

std::vector<Input> RunFiles(const std::string& runDir, const std::string& keys) {
    RunPaths run(runDir);
    std::vector<Input> files = {{"the run folder's debug.log", run.Of("debug.log")},
                                {"the test image " + std::string(kTestImagePath), run.Of(kTestImagePath)}};
    for (const ScriptFile& f : SCRIPT_FILES) files.push_back({"the script " + std::string(f.path), run.Of(f.path)});
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        files.push_back({"the frame " + std::string(FramePath(slot)), run.Of(FramePath(slot))});
    }
    if (!keys.empty()) files.push_back({"the key timeline " + keys, Canonical(keys)});
    return files;
}

// A file the PNG folder's frames may take: tick_ then digits, .png.
bool IsFrameName(const std::string& name) {
    if (name.size() < 10 || name.compare(0, 5, "tick_") != 0 || name.compare(name.size() - 4, 4, ".png") != 0) {
        return false;
    }
    for (size_t i = 5; i + 4 < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

}  // namespace

bool CheckOutputClashes(const std::vector<NamedOutput>& outputs, const std::string& pngDir,
                        const std::string& runDir, const std::string& keys, std::string& error) {
    const std::vector<Input> inputs = RunFiles(runDir, keys);
    const fs::path frames = pngDir.empty() ? fs::path() : Canonical(pngDir);
    std::vector<std::pair<const NamedOutput*, fs::path>> seen;
    for (const NamedOutput& o : outputs) {
        if (o.path.empty()) continue;
        const fs::path p = Canonical(o.path);
        const std::string named = o.option + " " + o.path;
        for (const auto& [other, q] : seen) {
            if (p == q) {
                error = other->option + " " + other->path + " and " + named + " name the same file";
                return false;
            }
        }
        for (const Input& in : inputs) {
            if (p == in.path) {
                error = named + " names " + in.what + ", which the run reads or writes";
                return false;
            }
        }
        if (!frames.empty() && p.parent_path() == frames && IsFrameName(p.filename().string())) {
            error = named + " names one of the PNG frames --png " + pngDir + " writes";
            return false;
        }
        seen.push_back({&o, p});
    }
    if (!frames.empty()) {
        for (const Input& in : inputs) {
            if (frames == in.path) {
                error = "--png " + pngDir + " names " + in.what;
                return false;
            }
        }
    }
    return true;
}
