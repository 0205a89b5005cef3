// stage-view's command line: its options one table, which the help lists.
#include "tools/view/options.h"

#include <vector>

#include "tools/lib/cli/command_line.h"

namespace {

// The options, as --help lists them (and the man page and the bash completion made from it).
const std::vector<OptionRow> kOptions = {
    {"--save-keys", "FILE", "where Ctrl+S writes the keys played so far (default DIR/session-keys.txt)"},
    {"--trace", "FILE", "with Ctrl+S, also the registers of every tick played (stage-record's --trace)"},
    {"--export-gif", "FILE", "where Ctrl+E writes the ticks played so far as a GIF; written on quitting too"},
    {"--screenshot", "FILE", "where F12 writes the window as a PNG"},
    {"--status", "FILE", "a status file (tick, state, registers) rewritten after every change"},
    {"--keys", "FILE", "start from a key timeline (stage-record's --keys); the run plays it"},
    {"--paused", nullptr, "start paused at tick 0"},
    {"--help", nullptr, "show this help (also -h)"},
    {"--version", nullptr, "show the version"},
};

}  // namespace

// The option rows come from kOptions, which ParseOptions also hands to UnknownOption, but parsing
// itself does not read the table. A new option therefore needs both a row there and a branch in
// ParseOptions.
void PrintViewHelp(FILE* out) {
    std::fputs("Usage: stage-view [OPTION]... [DIR]\n"
               "Runs stage on the folder DIR (default .: Scripts/, Data/, PNG9/) with panels beside the scene.\n\n",
               out);
    PrintOptionRows(out, kOptions, 17);
    // This text is kept by hand, so a changed key or zoom limit has to be changed here too.
    std::fputs("\nKeys: A D, Left Right, J L and Escape go to the program. Space pause, Period step,\n"
               "Comma back, Home tick 0, End last tick, 1-4 speed x1/4 x1/2 x1 x2, - = zoom x1 up to the\n"
               "largest (at most x4) that leaves the panels room beside and below the scene,\n"
               "O onion skin, K its depth, C its character, T its colours (or none), X solo,\n"
               "G the ground line and each character's origin, B the background (black, grey, checkerboard),\n"
               "F1 the scene alone at the largest whole zoom that fits,\n"
               "[ ] the loop range's first and last tick, \\ no loop, E the current script line in $VISUAL\n"
               "(else $EDITOR), Ctrl+S save keys, Ctrl+E GIF, F12 screenshot, Ctrl+Q quit.\n"
               "Exit status: 0 when closed, 1 when the run cannot start, 2 for bad usage or a folder\n"
               "that is not a run folder (one line saying so).\n",
               out);
}

// Reading goes on after --help and --version, so a bad argument behind them still makes the call
// fail, and main reports that before it looks at either flag. An option given twice keeps its last
// value. On failure o holds whatever was read up to then.
bool ParseOptions(int argc, char** argv, ViewOptions& o, std::string& error) {
    bool haveDir = false;
    bool optionsEnded = false;   // after "--", the argument is the folder, whatever its name
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Points at the member that the next argument fills. Flags and folders leave the pass
        // early with continue, so it is set whenever the code after the chain is reached.
        std::string* value = nullptr;
        if (optionsEnded) {
            if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
            o.dir = a;
            haveDir = true;
            continue;
        }
        // Names must match whole, with the file as a separate argument. A lone "-" is one
        // character long, so it passes the unknown-option test and is taken as the folder.
        if (a == "--save-keys") value = &o.saveKeys;
        else if (a == "--trace") value = &o.trace;
        else if (a == "--export-gif") value = &o.gif;
        else if (a == "--screenshot") value = &o.screenshot;
        else if (a == "--status") value = &o.status;
        else if (a == "--keys") value = &o.keys;
        else if (a == "--paused") { o.paused = true; continue; }
        else if (IsHelpOption(a)) { o.help = true; continue; }
        else if (a == "--version") { o.version = true; continue; }
        else if (a == "--") { optionsEnded = true; continue; }
        else if (a.size() > 1 && a[0] == '-') { error = UnknownOption(a, kOptions); return false; }
        else if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
        else { o.dir = a; haveDir = true; continue; }
        // The next argument is taken whatever it looks like: "--keys --paused" reads a file named
        // "--paused" and does not pause. Stepping i past it keeps the loop from reading it again
        // as an option.
        if (i + 1 >= argc) { error = a + " needs a file name"; return false; }
        *value = argv[++i];
    }
    return true;
}
