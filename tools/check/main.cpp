// stage-check [DIR]...: checks run folders before they are run and says, as compilers do, where
// each mistake is and what the program will do with it. Exit 0 clean, 1 with errors, 2 bad usage
// or a folder that is no run folder; with several folders, the worst of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/check/console.h"
#include "tools/lib/check/check.h"
#include "tools/lib/check/output.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/out/output_file.h"
#include "tools/version.h"

namespace {

// Turns the command line into options and a list of folders, then checks the folders one after
// another and prints each result as text or JSON. main reads the whole command line first, so a
// bad option ends the run before any folder is checked. CheckOne then refuses or checks one folder
// and returns its status, and main keeps the highest. The three statuses are numbered from best to
// worst, which is what makes that maximum the worst result.
const int kClean = 0;
const int kErrors = 1;
const int kBadUsage = 2;

// The options, as --help lists them (and the man page and the bash completion made from it).
const std::vector<OptionRow> kOptions = {
    {"--werror", nullptr, "count warnings as errors"},
    {"--format", "text", "compiler-style text (default)"},
    {"--format", "json", "one JSON document: {\"version\":1, ..., \"findings\":[{\"file\" (in DIR), \"path\"\n"
                         "(as printed), \"line\", \"column\", \"severity\", \"code\", \"message\", \"text\", \"logged\", \"lines\"}]}"},
    {"--help", nullptr, "show this help (also -h)"},
    {"--version", nullptr, "show the version"},
};

void PrintHelp() {
    std::fputs("Usage: stage-check [OPTION]... [DIR]...\n"
               "Checks the run folder DIR (default .): Scripts/, Data/ and PNG9/ as stage reads them.\n"
               "Each finding is FILE:LINE:COL: error|warning|note: message, then the line and a caret;\n"
               "FILE is DIR joined with the file's path in it, so it opens from where stage-check ran.\n"
               "With several folders, each ends with its own summary line, named by the folder; in\n"
               "JSON, the documents are the items of one array, each with its \"folder\".\n\n",
               stdout);
    PrintOptionRows(stdout, kOptions, 16);
    std::fputs("\nExit status: 0 without errors, 1 with errors, 2 for bad usage or a folder that is not\n"
               "a run folder (one line saying so); with several folders, the worst of them.\n",
               stdout);
}

int Usage(const std::string& message) {
    std::fprintf(stderr, "stage-check: %s\n", message.c_str());
    return kBadUsage;
}

// One folder checked and printed; its exit status.
int CheckOne(const std::string& dir, bool named, bool json, bool werror) {
    const std::string problem = RunFolderProblem(dir);
    if (!problem.empty()) {
        // stdout is buffered, so it is flushed first to keep this line after the output of earlier
        // folders when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "stage-check: %s\n", problem.c_str());
        return kBadUsage;
    }
    CheckResult result = CheckFolder(dir);
    if (json) {
        PrintJson(stdout, result, dir, named);
    } else if (named) {
        PrintFindings(stdout, result, dir);
        std::fprintf(stdout, "%s: %s\n", dir.c_str(), Summary(result).c_str());
    } else {
        PrintText(stdout, result, dir);
    }
    int errors = CountFindings(result, Severity::Error);
    // --werror changes only the exit status: the printing above is not told of it, and the
    // findings in result keep their own severity.
    if (werror) errors += CountFindings(result, Severity::Warning);
    return errors > 0 ? kErrors : kClean;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsole();
    bool werror = false, json = false;
    std::vector<std::string> dirs;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (optionsEnd || a.empty() || a[0] != '-' || a == "-") {
            // Reached by a word without a leading dash, should IsHelpOption take such a form;
            // after -- the same word is a folder name.
            if (IsHelpOption(a) && !optionsEnd) {
                PrintHelp();
                return StdoutWritten("stage-check") ? kClean : kBadUsage;
            }
            dirs.push_back(a);
        } else if (a == "--") {
            optionsEnd = true;
        } else if (IsHelpOption(a)) {
            PrintHelp();
            return StdoutWritten("stage-check") ? kClean : kBadUsage;
        } else if (a == "--version") {
            std::printf("stage-check %s\n", STAGE_VERSION);
            return StdoutWritten("stage-check") ? kClean : kBadUsage;
        } else if (a == "--werror") {
            werror = true;
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            // The value is the next word, or what follows the 9 characters of --format=. As the
            // last word, --format gets an empty value, which the next test refuses.
            std::string v = a == "--format" ? (i + 1 < argc ? argv[++i] : "") : a.substr(9);
            if (v != "text" && v != "json") return Usage("--format takes text or json");
            json = v == "json";
        } else {
            return Usage(UnknownOption(a, kOptions));
        }
    }
    if (dirs.empty()) dirs.push_back(".");
    int status = kClean;
    const bool several = dirs.size() > 1;
    // Only several folders need the array; the document of a single folder stands bare. If every
    // folder is refused, the output is still a valid, empty array.
    if (json && several) std::fputs("[\n", stdout);
    bool firstDocument = true;
    for (const std::string& dir : dirs) {
        // A folder refused gives no document: its line goes to stderr, as in text.
        if (json && several && RunFolderProblem(dir).empty()) {
            // The comma goes before each document but the first, so refused folders at either end
            // of the list leave no stray one.
            if (!firstDocument) std::fputs(",\n", stdout);
            firstDocument = false;
        }
        status = std::max(status, CheckOne(dir, several, json, werror));
    }
    if (json && several) std::fputs("]\n", stdout);
    // A false result here gives 2 whatever status the folders gave, even when findings alone would
    // have given 1.
    if (!StdoutWritten("stage-check")) return kBadUsage;
    return status;
}
