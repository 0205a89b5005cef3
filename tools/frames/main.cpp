// stage-frames: frames from the pictures and sheets image editors write, into the one TGA layout
// the program reads; the set back out as a sheet; a labelled contact sheet of the slots.
// Exit 0 done, 1 refused input (nothing written), 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/frames/commands.h"
#include "tools/lib/cli/command_line.h"
#include "tools/frames/frame_table.h"
#include "tools/lib/recording/clashes.h"
#include "tools/version.h"

namespace {

// The options of the three commands, as --help lists them (and the man page and the bash
// completion made from it); the commands each takes are checked where they are read.
const std::vector<OptionRow> kOptions = {
    {"--into", "DIR", "import: the run folder whose Data/ gets the frames"},
    {"--from", "DIR", "export, contact: the run folder whose frames are read"},
    {"--slot", "N FILE", "import: FILE as the frame of slot N (1 to 27), whatever its name"},
    {"--sheet", "SHEET.png", "import: a sprite sheet, cut by --grid or --json; export: the sheet written"},
    {"--grid", "WxH", "import: cells of W x H pixels, left to right, top to bottom, slot 1 first"},
    {"--json", "SHEET.json", "import: the editor's or packer's JSON (hash or array \"frames\"); a frame is\n"
                             "matched by its name (hk01_05) or by its place in a tag of\n"
                             "meta.frameTags: idle (slots 1-13), walk (14-24), turn (25-27);\n"
                             "export: the sheet's JSON written"},
    {"--anchor", "X,Y", "import: put the picture's pixel X,Y on the frame's bottom centre pixel, 64,127\n"
                        "(default: the picture's bottom centre there, for a picture smaller\n"
                        "than 128 x 128); --anchor SET:X,Y for the pictures of one set only\n"
                        "(SET idle, walk or turn), over an --anchor X,Y for all"},
    {"--fit", nullptr, "import: scale a larger picture down to fit, keeping its aspect (box filter)"},
    {"--flip", nullptr, "import: turn each picture upside down first (a file stored the wrong way round)"},
    {"--mirror", nullptr, "import: turn each picture left to right first"},
    {"--like-set", nullptr, "import: put each picture where the other frames of its set in DIR stand (their\n"
                            "figures' centre and feet line) when it stands off their place, and\n"
                            "make its background clear when it has no clear pixel and they have"},
    {"--help", nullptr, "show this help (also -h)"},
    {"--version", nullptr, "show the version"},
};

// The options come from kOptions, which also serves the suggestions and the message for an option
// of another command. An option added to main needs its row there as well.
void PrintHelp() {
    std::fputs(
        "Usage:\n"
        "  stage-frames import --into DIR [OPTION]... FILE... [--slot N FILE]...\n"
        "  stage-frames import --into DIR [OPTION]... --sheet SHEET.png (--grid WxH | --json SHEET.json)\n"
        "  stage-frames export --from DIR --sheet OUT.png [--json OUT.json]\n"
        "  stage-frames contact --from DIR OUT.png\n\n"
        "import writes each picture as the frame file the program reads (DIR/Data/hk01_05.tga: 128 x 128,\n"
        "uncompressed 32-bit TGA, bottom row first). A FILE is named after its frame (hk01_05.png) or\n"
        "given its slot (1 to 27) with --slot N. It reads PNG, TGA (any kind), BMP and JPEG.\n"
        "export writes the 27 frames as one PNG sheet, 9 frames a row, and with --json its JSON:\n"
        "import reads both back to the same files.\n"
        "contact writes one picture of all slots as the program draws them, each labelled with its\n"
        "slot number and file name; a slot the program leaves empty is white, with the reason.\n\n",
        stdout);
    PrintOptionRows(stdout, kOptions, 18);
    std::fputs(
        "\nNothing is written unless every input is read; files are written whole, then renamed.\n"
        "Exit status: 0 done, 1 refused input (one line FILE: what is wrong each), 2 bad usage or a\n"
        "folder that is not a run folder (one line saying so).\n"
        "The stb headers and nlohmann-json are compiled in: their licences are in\n"
        "stage-frames-LICENSES.txt beside this program, or, installed, in the package's copyright file.\n",
        stdout);
}

// Returns the exit status so that a caller can report and leave in one statement.
int Usage(const std::string& message) {
    std::fprintf(stderr, "stage-frames: %s (see --help)\n", message.c_str());
    return kBadUsage;
}

// A --into or --from that is no run folder: one line, bad usage.
int NotARunFolder(const std::string& dir) {
    // Asks again for the text of the problem; callers come here only after the same question gave
    // a non-empty answer.
    std::fprintf(stderr, "stage-frames: %s\n", RunFolderProblem(dir).c_str());
    return kBadUsage;
}

// "WxH" or "X,Y" as two whole numbers; false on anything else.
bool TwoNumbers(const std::string& s, char between, int& a, int& b, int least) {
    // "128x64" with 'x' gives 128 and 64. A missing separator, or one with nothing before or after
    // it, is refused here.
    const size_t at = s.find(between);
    if (at == std::string::npos || at == 0 || at + 1 == s.size()) return false;
    // Everything but the first separator must be a digit, which rules out signs, blanks and a
    // second separator: "-5,3" and "1,2,3" both fail. The conversion below can then rely on plain
    // digits.
    for (size_t i = 0; i < s.size(); ++i)
        if (i != at && (s[i] < '0' || s[i] > '9')) return false;
    // Five digits a side at most, so the largest value is 99999 and atoi cannot overflow an int.
    if (at > 5 || s.size() - at - 1 > 5) return false;
    a = std::atoi(s.substr(0, at).c_str());
    b = std::atoi(s.substr(at + 1).c_str());
    // A grid passes 1, since a cell needs some size; an anchor passes 0, since the first column
    // and row are valid pixels. When this fails a and b have already been written, so callers must
    // not use them after false.
    return a >= least && b >= least;
}

}  // namespace

// Runs in three steps: the command word, a loop that gathers options, then the checks of what the
// command needs. Rules between options wait until the loop is over, so the options may come in any
// order. Each command's result is the exit status.
int main(int argc, char** argv) {
    if (argc < 2) return Usage("name a command: import, export or contact");
    const std::string command = argv[1];
    if (IsHelpOption(command) || command == "help") {
        PrintHelp();
        return kDone;
    }
    if (command == "--version") {
        std::printf("stage-frames %s\n", STAGE_VERSION);
        return kDone;
    }
    if (command != "import" && command != "export" && command != "contact") {
        // A first word that starts with a dash is taken for a misspelt option and may get a
        // suggestion; any other word gets the list of commands.
        const std::string nearest = command.size() > 1 && command[0] == '-' ? NearestOption(command, kOptions) : "";
        if (!nearest.empty()) return Usage("unknown option \"" + command + "\"; did you mean " + nearest + "?");
        return Usage("unknown command \"" + command + "\" (import, export or contact)");
    }
    ImportCall call;
    std::string from, sheet, json;
    std::vector<std::string> plain;
    bool grid = false;
    bool optionsEnded = false;   // after "--", every argument is a file
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Tested before all else, so that after "--" a file whose name starts with a dash is not
        // read as an option.
        if (optionsEnded) {
            plain.push_back(a);
            continue;
        }
        // Takes the next argument and moves i past it, so the loop does not meet it again as an
        // option or a file. It is taken as it stands, even if it starts with a dash. At the end of
        // the line it returns false and leaves to unchanged.
        auto value = [&](std::string& to) {
            if (i + 1 >= argc) return false;
            to = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--") {
            optionsEnded = true;
        } else if (IsHelpOption(a)) {
            PrintHelp();
            return kDone;
        } else if (a == "--into" && command == "import") {
            if (!value(call.into)) return Usage("--into needs a folder");
        } else if (a == "--from" && command != "import") {
            if (!value(from)) return Usage("--from needs a folder");
        } else if (a == "--sheet" && command != "contact") {
            if (!value(sheet)) return Usage("--sheet needs a file");
        } else if (a == "--json" && command != "contact") {
            if (!value(json)) return Usage("--json needs a file");
        } else if (a == "--grid" && command == "import") {
            // The order matters: v holds the text only after value has succeeded.
            if (!value(v) || !TwoNumbers(v, 'x', call.gridWidth, call.gridHeight, 1))
                return Usage("--grid takes the cell size as WxH, e.g. 128x128");
            // Kept as a flag of its own, so that the checks after the loop can tell whether --grid
            // was given without reading meaning into the sizes.
            grid = true;
        } else if (a == "--anchor" && command == "import") {
            // X,Y for every picture, or SET:X,Y for the pictures of one set.
            const size_t colon = value(v) ? v.find(':') : std::string::npos;
            // "walk:32,95" has its colon at 4, so the set is 2 and the numbers start at 5. Plain
            // "32,95" has no colon and leaves set at 0, which means all sets.
            const int set = colon == std::string::npos ? 0 : TagSet(v.substr(0, colon));
            Anchor anchor;
            // An empty v also covers a missing argument. With a colon, set 0 means the tag is
            // unknown and the call is refused, so that it cannot pass for an anchor for all sets.
            if (v.empty() || (colon != std::string::npos && set == 0) ||
                !TwoNumbers(colon == std::string::npos ? v : v.substr(colon + 1), ',', anchor.x, anchor.y, 0))
                return Usage("--anchor takes the picture's pivot as X,Y or SET:X,Y (SET idle, walk or turn), e.g. 32,95");
            anchor.given = true;
            if (set != 0) {
                // Stored apart from the general anchor, so neither overwrites the other, whichever
                // comes first. Import asks ForSet for the placement that applies to each picture's
                // set.
                call.placement.perSet[set] = anchor;
            } else {
                call.placement.anchored = true;
                call.placement.anchorX = anchor.x;
                call.placement.anchorY = anchor.y;
            }
        } else if (a == "--mirror" && command == "import") {
            call.placement.mirror = true;
        } else if (a == "--like-set" && command == "import") {
            call.placement.likeSet = true;
        } else if (a == "--fit" && command == "import") {
            call.placement.fit = true;
        } else if (a == "--flip" && command == "import") {
            call.placement.flip = true;
        } else if (a == "--slot" && command == "import") {
            const int slots = static_cast<int>(FrameTable().size());
            // The length is tested before atoi, so a long run of digits cannot overflow. "007"
            // passes as slot 7, while an empty text converts to 0 and fails the lower bound.
            if (!value(v) || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::atoi(v.c_str()) < 1 || std::atoi(v.c_str()) > slots)
                return Usage("--slot takes a slot from 1 to " + std::to_string(slots) + ", then a file");
            ImportFile f;
            f.slot = std::atoi(v.c_str());
            // A second call of value, so --slot uses up two arguments. The option can be repeated,
            // and each use adds one file.
            if (!value(f.path)) return Usage("--slot " + v + " needs a file");
            call.files.push_back(f);
        } else if (a.size() > 1 && a[0] == '-') {
            // The branches above test the command as well as the option, so a known option given
            // to the wrong command ends up here. It is looked up first, because otherwise it would
            // be called unknown and then suggested to the user.
            for (const OptionRow& o : kOptions)
                if (a == o.name) return Usage("\"" + a + "\" is not an option of " + command);
            const std::string nearest = NearestOption(a, kOptions);
            return Usage("unknown option \"" + a + "\" for " + command +
                         (nearest.empty() ? "" : "; did you mean " + nearest + "?"));
        } else {
            // A lone "-" also lands here, as a file name. What plain arguments mean is settled
            // after the loop: pictures for import, the output for contact, an error for export.
            plain.push_back(a);
        }
    }
    if (command == "import") {
        if (call.into.empty()) return Usage("import needs --into DIR");
        // Added after the --slot files, whatever their order on the command line. Slot 0 makes
        // Import go by the file's name.
        for (const std::string& p : plain) call.files.push_back({p, 0});
        // The two sides are equal when both options are given or neither is, so this one test
        // refuses both cases: true == true with both, false == false with none.
        if (!sheet.empty() && grid == !json.empty())
            return Usage("--sheet needs either --grid WxH or --json SHEET.json");
        // The reverse case: without a sheet there is nothing to cut, and the option would be
        // dropped without a word.
        if (sheet.empty() && (grid || !json.empty())) return Usage("--grid and --json go with --sheet");
        if (call.files.empty() && sheet.empty()) return Usage("import needs pictures or a --sheet");
        // import makes Data/ in a run folder that has none yet (it holds Scripts/ or PNG9/); a
        // folder holding none of the three is no run folder.
        if (!RunFolderProblem(call.into).empty()) return NotARunFolder(call.into);
        call.sheet = sheet;
        call.json = json;
        return Import(call);
    }
    if (from.empty()) return Usage(command + " needs --from DIR");
    if (command == "export" && sheet.empty()) return Usage("export needs --sheet OUT.png");
    if (command == "export" && !plain.empty()) return Usage("export takes no other files");
    if (command == "contact" && plain.size() != 1) return Usage("contact writes one picture: contact --from DIR OUT.png");
    // An output may overwrite neither the other output nor a file of the folder it is made of.
    std::string clash;
    // One list serves both commands. For export the OUT row is empty; for contact --sheet and
    // --json are, because the loop does not accept them there.
    if (!CheckOutputClashes({{"--sheet", sheet}, {"--json", json}, {"OUT", command == "contact" ? plain[0] : ""}}, "",
                            from, "", clash))
        return Usage(clash);
    // Comes after the checks of the command line, so a wrong call is reported as such before the
    // folder is judged.
    if (!RunFolderProblem(from).empty()) return NotARunFolder(from);
    return command == "export" ? Export(from, sheet, json) : Contact(from, plain[0]);
}
