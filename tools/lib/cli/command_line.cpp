// The tools' shared command line: help rows, the nearest option, the run folder's one-line refusal.
#include "tools/lib/cli/command_line.h"

#include <algorithm>
#include <filesystem>

#include "files/run_folders.h"
#include "tools/lib/cli/help_options.h"

namespace {

// Edits (insert, delete, substitute, swap two neighbours) from A to B.
size_t EditDistance(const std::string& a, const std::string& b) {
    // Each d[i][j] is the cheapest way from the first i characters of a to the first j of b; the
    // extra row and column are the empty prefixes, reached by deletes or inserts alone.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // A swap reaches back two rows and columns, hence the guards on i and j. It makes
            // "--werorr" one edit from "--werror", where substitutions alone would need two.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

void PrintOptionRows(FILE* out, const std::vector<OptionRow>& rows, int width) {
    // Matches the printed row: two spaces, the padded name, one space. A name longer than width is
    // not cut; it pushes its first help line right while later ones stay at this column.
    const std::string indent(static_cast<size_t>(width) + 3, ' ');
    for (const OptionRow& r : rows) {
        const std::string left = std::string(r.name) + (r.value ? std::string(" ") + r.value : "");
        std::string help = r.help;
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
            help.insert(at + 1, indent);
        }
        std::fprintf(out, "  %-*s %s\n", width, left.c_str(), help.c_str());
    }
}

std::string NearestOption(const std::string& given, const std::vector<OptionRow>& rows) {
    // Only the name is compared, so "--format=jsn" is looked up as "--format".
    std::string name = given.substr(0, given.find('='));
    if (name.size() > 1 && name[0] == '-' && name[1] != '-') name = "-" + name;  // -werror
    if (name.empty()) return "";
    // A unique option the given text begins: --wer for --werror.
    std::string prefixed;
    int prefixCount = 0;
    for (const OptionRow& r : rows) {
        const std::string candidate = r.name;
        // A repeat of the last match is skipped, so adjacent rows of one option (--format text,
        // --format json) count once. The minimum of three characters keeps a bare "--" from
        // matching every long option.
        if (candidate.rfind(name, 0) == 0 && name.size() >= 3 && candidate != prefixed) {
            prefixed = candidate;
            ++prefixCount;
        }
    }
    if (prefixCount == 1) return prefixed;
    std::string best;
    size_t bestDistance = 0;
    for (const OptionRow& r : rows) {
        const size_t distance = EditDistance(name, r.name);
        // Strictly less, so on a tie the earlier row wins.
        if (best.empty() || distance < bestDistance) {
            best = r.name;
            bestDistance = distance;
        }
    }
    // Near enough to be the same word mistyped: two edits, or a third of the longer name.
    const size_t allowed = std::max<size_t>(2, std::max(name.size(), best.size()) / 3);
    return bestDistance <= allowed ? best : "";
}

std::string UnknownOption(const std::string& given, const std::vector<OptionRow>& rows) {
    const std::string nearest = NearestOption(given, rows);
    if (nearest.empty()) return "unknown option \"" + given + "\" (see --help)";
    return "unknown option \"" + given + "\" (did you mean " + nearest + "? see --help)";
}

bool IsHelpOption(const std::string& arg) { return arg == "-h" || arg == "--help" || IsPlatformHelpOption(arg); }

namespace {

// "Scripts/, Data/ and PNG9/", as files/run_folders.h names them.
const std::string kRunFolders =
    STAGE_SCRIPTS_FOLDER "/, " STAGE_FRAMES_FOLDER "/ and " STAGE_TEST_IMAGE_FOLDER "/";

}  // namespace

std::string RunFolderProblem(const std::string& dir) {
    namespace fs = std::filesystem;
    // With an error code, a failed lookup makes these calls return false instead of throwing, so
    // it comes out as one of the messages below.
    std::error_code ec;
    const fs::path path = fs::u8path(dir);
    if (!fs::exists(path, ec)) return dir + ": no such folder (it should hold " + kRunFolders + ")";
    if (!fs::is_directory(path, ec)) return dir + ": not a folder (a run folder holds " + kRunFolders + ")";
    // One of the three folders is enough.
    for (const char* sub : {STAGE_SCRIPTS_FOLDER, STAGE_FRAMES_FOLDER, STAGE_TEST_IMAGE_FOLDER}) {
        if (fs::is_directory(path / sub, ec)) return "";
    }
    return dir + " holds none of " + kRunFolders + ": not a run folder of stage";
}
