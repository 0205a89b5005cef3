// stage-view's command line.
#include "tools/view/options.h"

const char kViewUsage[] =
    "Usage: stage-view [OPTION]... [DIR]\n"
    "Runs stage on the folder DIR (default .: Scripts/, Data/, PNG9/) with panels beside the scene.\n\n"
    "  --save-keys FILE   where Ctrl+S writes the keys played so far (default DIR/session-keys.txt)\n"
    "  --trace FILE       with Ctrl+S, also the registers of every tick played (stage-record's --trace)\n"
    "  --export-gif FILE  where Ctrl+E writes the ticks played so far as a GIF; written on quitting too\n"
    "  --screenshot FILE  where F12 writes the window as a PNG\n"
    "  --status FILE      a status file (tick, state, registers) rewritten after every change\n"
    "  --keys FILE        start from a key timeline (stage-record's --keys); the run plays it\n"
    "  --paused           start paused at tick 0\n"
    "  --help             show this help\n"
    "  --version          show the version\n\n"
    "Keys: A D, Left Right, J L and Escape go to the program. Space pause, Period step,\n"
    "Comma back, Home tick 0, End last tick, 1-4 speed x1/4 x1/2 x1 x2, - = zoom x1 up to the\n"
    "largest (at most x4) that leaves the panels room beside and below the scene,\n"
    "O onion skin, K its depth, C its character, T its colours (or none), X solo,\n"
    "G the ground line and each character's origin, B the background (black, grey, checkerboard),\n"
    "F1 the scene alone at the largest whole zoom that fits,\n"
    "[ ] the loop range's first and last tick, \\ no loop, E the current script line in $VISUAL\n"
    "(else $EDITOR), Ctrl+S save keys, Ctrl+E GIF, F12 screenshot, Ctrl+Q quit.\n";

bool ParseOptions(int argc, char** argv, ViewOptions& o, std::string& error) {
    bool haveDir = false;
    bool optionsEnded = false;   // after "--", the argument is the folder, whatever its name
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* value = nullptr;
        if (optionsEnded) {
            if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
            o.dir = a;
            haveDir = true;
            continue;
        }
        if (a == "--save-keys") value = &o.saveKeys;
        else if (a == "--trace") value = &o.trace;
        else if (a == "--export-gif") value = &o.gif;
        else if (a == "--screenshot") value = &o.screenshot;
        else if (a == "--status") value = &o.status;
        else if (a == "--keys") value = &o.keys;
        else if (a == "--paused") { o.paused = true; continue; }
        else if (a == "--help") { o.help = true; continue; }
        else if (a == "--version") { o.version = true; continue; }
        else if (a == "--") { optionsEnded = true; continue; }
        else if (a.size() > 1 && a[0] == '-') { error = "unknown option \"" + a + "\" (see --help)"; return false; }
        else if (haveDir) { error = "only one folder can be shown, got \"" + o.dir + "\" and \"" + a + "\""; return false; }
        else { o.dir = a; haveDir = true; continue; }
        if (i + 1 >= argc) { error = a + " needs a file name"; return false; }
        *value = argv[++i];
    }
    return true;
}

