// The clash check: every path made absolute and canonical (links followed as far as they lead),
// then compared with the others and with the run's inputs and log.
#include "tools/lib/recording/clashes.h"

#include <filesystem>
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

std::vector<Input> RunFiles(const std::string& runDir, const std::string& keys) {
    const fs::path dir(runDir);
    std::vector<Input> files = {{"the run folder's debug.log", Canonical((dir / "debug.log").string())},
                                {"the test image " + std::string(kTestImagePath),
                                 Canonical((dir / kTestImagePath).string())}};
    for (const ScriptFile& f : SCRIPT_FILES) {
        files.push_back({"the script " + std::string(f.path), Canonical((dir / f.path).string())});
    }
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        files.push_back({"the frame " + std::string(FramePath(slot)), Canonical((dir / FramePath(slot)).string())});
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
