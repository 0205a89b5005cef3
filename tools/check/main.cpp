// stage-check [DIR]: checks a run folder before it is run and says, as compilers do, where each
// mistake is and what the program will do with it. Exit 0 clean, 1 with errors, 2 bad usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lib/check/check.h"
#include "tools/check/console.h"
#include "tools/lib/check/output.h"
#include "tools/lib/out/output_file.h"
#include "tools/version.h"

namespace {

const int kClean = 0;
const int kErrors = 1;
const int kBadUsage = 2;

void PrintHelp() {
    std::fputs("Usage: stage-check [OPTION]... [DIR]\n"
               "Checks the run folder DIR (default .): Scripts/, Data/ and PNG9/ as stage reads them.\n"
               "Each finding is FILE:LINE:COL: error|warning|note: message, then the line and a caret;\n"
               "FILE is DIR joined with the file's path in it, so it opens from where stage-check ran.\n\n"
               "  --werror         count warnings as errors\n"
               "  --format text    compiler-style text (default)\n"
               "  --format json    one JSON document: {\"version\":1, ..., \"findings\":[{\"file\" (in DIR), \"path\"\n"
               "                   (as printed), \"line\", \"column\", \"severity\", \"code\", \"message\", \"text\", \"logged\", \"lines\"}]}\n"
               "  --help           show this help\n"
               "  --version        show the version\n\n"
               "Exit status: 0 without errors, 1 with errors, 2 for bad usage.\n",
               stdout);
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsole();
    bool werror = false, json = false, haveDir = false;
    std::string dir = ".";
    bool optionsEnded = false;   // after "--", the argument is the folder, whatever its name
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--" && !optionsEnded) {
            optionsEnded = true;
        } else if (optionsEnded) {
            if (haveDir) {
                std::fprintf(stderr, "stage-check: one folder at a time (see --help)\n");
                return kBadUsage;
            }
            dir = a;
            haveDir = true;
        } else if (a == "--help") {
            PrintHelp();
            return StdoutWritten("stage-check") ? kClean : kBadUsage;
        } else if (a == "--version") {
            std::printf("stage-check %s\n", STAGE_VERSION);
            return StdoutWritten("stage-check") ? kClean : kBadUsage;
        } else if (a == "--werror") {
            werror = true;
        } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
            std::string v = a == "--format" ? (i + 1 < argc ? argv[++i] : "") : a.substr(9);
            if (v != "text" && v != "json") {
                std::fprintf(stderr, "stage-check: --format takes text or json\n");
                return kBadUsage;
            }
            json = v == "json";
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "stage-check: unknown option \"%s\" (see --help)\n", a.c_str());
            return kBadUsage;
        } else if (haveDir) {
            std::fprintf(stderr, "stage-check: one folder at a time (see --help)\n");
            return kBadUsage;
        } else {
            dir = a;
            haveDir = true;
        }
    }
    CheckResult result = CheckFolder(dir);
    if (json) {
        PrintJson(stdout, result, dir);
    } else {
        PrintText(stdout, result, dir);
    }
    if (!StdoutWritten("stage-check")) return kBadUsage;
    int errors = CountFindings(result, Severity::Error);
    if (werror) errors += CountFindings(result, Severity::Warning);
    return errors > 0 ? kErrors : kClean;
}
