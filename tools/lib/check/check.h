// stage-check's engine: checks a run folder (Scripts/, Data/, PNG9/) as the program will read it
// and says, line by line, what the program will do with each mistake.
#ifndef STAGE_TOOLS_LIB_CHECK_CHECK_H
#define STAGE_TOOLS_LIB_CHECK_CHECK_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lib/check/codes.h"

enum class Severity { Note, Warning, Error };

// One finding, located as compilers locate theirs: FILE:LINE:COL. line and column count from
// 1; 0 means the finding is about the whole file (line) or the whole line (column).
struct Finding {
    std::string file;       // relative to the folder checked, e.g. "Scripts/scr_walk.txt"
    int line;
    int column;
    Severity severity;
    FindingCode code;       // CodeName gives its stable identifier, e.g. "space-after-comma"
    std::string message;    // what is wrong and what the program will do with it
    std::string text;       // the line itself, without its line end ("" for whole files)
    // The program writes an error line to debug.log placed at this step (stepPlace names it)
    // when it runs it: an invalid step, a jump out of the table, or, for a loop or a run past
    // the end, one of the steps in lines.
    bool logged = false;
    std::vector<int> lines = {};  // for loops and runs past the end: every line (from 1) involved
    // The edit that mends it, where the checker knows one: replace length bytes of the line
    // from column column (from 1) with text. column 0: none.
    struct Mend {
        int column = 0;
        int length = 0;
        std::string text;
        std::string title;   // "replace 'O' with '0'"
    } mend = {};
};

// The walk's stride as the checker measures it for its "stride" note: the pixels the walk script
// moves a character a cycle with its key held, against the frames' step a cycle.
struct StrideFigure {
    bool measured = false;
    long long scriptPx = 0;
    long long framesPx = 0;
    int frames = 0;                  // frames shown in a cycle
    int ticks = 0;                   // ticks a cycle
};

struct CheckResult {
    std::vector<Finding> findings;   // in file order, then line, then column
    int scripts;                     // script files looked at (3)
    int frames;                      // frame files looked at (27)
    StrideFigure stride = {};        // measured whether or not it gives a note
    std::vector<bool> framesLoaded = {};  // by slot (0 to 27): the frame file fills it when loaded
};

// Checks dir without changing the working directory. It loads and runs the scripts on a
// characters-and-scripts value of its own and logs nothing, so a tool can check a folder while
// it runs the program.
CheckResult CheckFolder(const std::string& dir);

// The script files' texts held in memory by path in the folder ("Scripts/scr_walk.txt"): an
// editor's unsaved buffers. CheckFolder with texts reads those scripts from them, as the loader
// would read a file holding these bytes, and everything else from dir. The texts are the
// caller's, read in place while the check runs.
using FileTexts = std::map<std::string, std::string_view>;
CheckResult CheckFolder(const std::string& dir, const FileTexts& texts);

// The number of findings of a severity.
int CountFindings(const CheckResult& result, Severity severity);

#endif
