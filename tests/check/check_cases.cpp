// The checker's table of broken folders (see check_cases.h).
#include "check_cases.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shipped.h"
#include "support/support.h"
#include "tga_bytes.h"

// Copies the text byte for byte, zero bytes included and with no terminator added, so the UTF-16
// scripts built below keep their full length. A char above 127 keeps its bit pattern: \xA0 becomes
// 160. A literal passed straight in becomes a std::string first, so it would end at its first zero
// byte.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The three script paths serve both as the place to write in the folder and as the text compared
// with a finding's file. So they stay relative to the folder, with forward slashes and in this
// exact case. Being plain pointers to literals, they are ready before any code runs.
const char* const kIdle = "Scripts/scr_idle.txt";
const char* const kWalk = "Scripts/scr_walk.txt";
const char* const kTurn = "Scripts/scr_turn.txt";
// A marker that stands in for a file's contents: MakeCaseFolder deletes the file instead of
// writing it. It starts with a control byte so that it is not mistaken for script text. The marker
// counts only when it is the whole content, so appending even a newline would turn it into an
// ordinary file.
const std::string kMissing = "\x01missing";
// The second marker: MakeCaseFolder puts a directory where the file was, which gives a path that
// exists but cannot be read as a file. It must stay different from kMissing, because that one is
// compared first.
const std::string kFolder = "\x01folder";

namespace {

// A minimal clean idle script: speeds, a frame, a wait, back to step 2.
const std::string kIdleOk = "105,0\n106,0\n102,1\n101,6\n115,1\n";

// text as an editor saves it in UTF-16: little- or big-endian, with or without its mark.
std::string Utf16(const std::string& text, bool little, bool mark) {
    // The byte-order mark is U+FEFF in the byte order chosen: FF FE for little-endian, FE FF for
    // big-endian. Neither form holds a zero byte, so the conversion from a C string keeps both
    // bytes.
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    // Each char becomes one two-byte unit whose high byte is zero, which is right for ASCII text
    // only; a UTF-8 sequence would come out as several wrong characters. '1' gives 31 00
    // little-endian and 00 31 big-endian, so the 30 characters of kIdleOk become 60 bytes, or 62
    // with the mark. The pair is built as a std::string from a list of chars because a C string
    // would stop at the zero.
    for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

std::string Lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

}  // namespace

std::vector<Case> CheckCases() {
    // Short names that keep a row on one line. The severity is compared exactly, and the same code
    // can carry different ones: InvalidOperation is an error in a step that runs and a warning in
    // a step no run reaches.
    const Severity E = Severity::Error, W = Severity::Warning, N = Severity::Note;
    auto idle = [](const std::string& text) { return std::vector<FileBytes>{{kIdle, Bytes(text)}}; };
    // The same for the walk script, mostly fed with the shipped text and one replacement, so these
    // rows depend on the wording and line numbers of that file; editing the shipped walk can shift
    // the places they expect. Its cycle is 11 frames of 3 ticks at speedX 2, so 33 ticks and 66
    // px. Holding each frame for 4 ticks gives 44 ticks and 88 px, which is the slide that the
    // feet row reports.
    auto walk = [](const std::string& text) { return std::vector<FileBytes>{{kWalk, Bytes(text)}}; };
    // A real picture for the rows where a frame file has the wrong name. With valid contents under
    // the misspelt, swapped or capitalised name, the name is the only thing wrong with that file.
    const std::string frame5 = ReadFile(SourcePath("assets/Data/hk01_05.tga"));
    // Each row gives the label, the files to change, then the expected file, line, column,
    // severity, code and a part of the message. Line and column 0 mean that the finding is about
    // the file as a whole. The test looks a finding up by file, line and code, then compares the
    // rest, so the message part can be any stretch of it. check_case_folders numbers its folders
    // by position here, so a row put in the middle renumbers those after it; it also writes labels
    // into tab-separated lines, so a label must hold no tab or newline.
    return {
        // What the runs show.
        {"frame replaced before a wait", idle("105,0\n106,0\n102,1\n101,6\n102,2\n102,3\n101,6\n115,1\n"), kIdle, 5, 1, W, FindingCode::FrameSetTwice, "frame is set twice in one tick, here and at line 6 (102,3), with no wait between: only the last write shows, and frame 2 is never drawn"},
        {"frame then a wait of 0", idle("105,0\n106,0\n102,1\n101,6\n102,2\n101,0\n102,3\n101,6\n115,1\n"), kIdle, 5, 1, W, FindingCode::FrameNeverShown, "the wait of 0 at line 6 (101,0) does not pause"},
        {"frame then a negative wait", walk(Shipped(kWalk, "101,3 wait 3 ticks\n102,16", "101,-3\n102,16")), kWalk, 6, 1, W, FindingCode::FrameNeverShown, "wait of -3 at line 7"},
        {"frame lines after the last jump", idle(kIdleOk + "102,2\n101,6\n"), kIdle, 6, 1, W, FindingCode::Unreached, "no run reaches lines 6–7"},
        {"frames no script shows", idle(kIdleOk), "Data/hk01_02.tga", 0, 0, N, FindingCode::FrameUnused, "frame slots 2–13 (Data/hk01_02.tga to Data/hk01_13.tga)"},
        {"speedY set in the idle script", idle("105,0\n106,1\n102,1\n101,6\n115,1\n"), kIdle, 2, 1, W, FindingCode::Drift, "6 px up (posY) each pass of Scripts/scr_idle.txt lines 3–5 (6 ticks a pass), by the speedY of 1 set here: character 0 leaves the 640 × 480 screen in tick"},
        {"speedX the walk leaves", idle("106,0\n102,1\n101,6\n115,0\n"), kIdle, 2, 1, W, FindingCode::Drift, "after a walk, with no key held the character moves 12 px right (posX) each pass of Scripts/scr_idle.txt lines 2–4 (6 ticks a pass), by the speedX of 2 that Scripts/scr_walk.txt line 1 set"},
        {"a nudge in the idle loop", idle("105,0\n106,0\n102,1\n101,6\n107,1\n115,1\n"), kIdle, 5, 1, W, FindingCode::Drift, "1 px right (posX)"},
        {"speedX without its nudge", walk(Shipped(kWalk, "105,2", "105,3")), kWalk, 1, 1, N, FindingCode::SpeedJump, "takes back 2: the character jumps 1 px forward"},
        {"feet slide", walk(Shipped(kWalk, "101,3", "101,4", true)), kWalk, 1, 1, N, FindingCode::Stride, "feet slide: the script moves 88 px a cycle, the frames step 66 px"},
        {"loop jump one step too far", walk(Shipped(kWalk, "115,2", "115,3")), kWalk, 26, 1, N, FindingCode::JumpOffByOne, "the next step is step 4 (line 5), so the loop leaves out line 4 (102,14)"},
        // Causes named: each mistake as an editor or a writer makes it, by its own code.
        {"CR-only line ends", idle("105,0\r106,0\r102,1\r101,6\r115,1\r"), kIdle, 1, 6, E, FindingCode::CrLineEnds, "reads all 5 lines as this one line, step 0 (105,0)"},
        {"a CR alone in a file of LF lines", idle("105,0\n106,0\r102,1\n101,6\n115,1\n"), kIdle, 2, 6, E, FindingCode::CrLineEnds, "the text after it (102,1) is part of this line"},
        {"UTF-16 with its mark", idle(Utf16(kIdleOk, true, true)), kIdle, 1, 1, E, FindingCode::Utf16, "UTF-16 (little-endian, with a byte-order mark)"},
        {"UTF-16 big-endian without a mark", idle(Utf16(kIdleOk, false, false)), kIdle, 1, 1, E, FindingCode::Utf16, "UTF-16 (big-endian): each character takes two bytes"},
        {"comment line with a comma", idle("105,0\n# my walk, 6 frames\n106,0\n102,1\n101,6\n115,2\n"), kIdle, 2, 1, E, FindingCode::CommentLine, "scripts have no comment lines: this line is a step, and the program takes the text before its comma"},
        {"full-width comma", idle("105,0\n106,0\n102\xEF\xBC\x8C" "1\n101,6\n115,1\n"), kIdle, 3, 4, E, FindingCode::WideComma, "U+FF0C, a full-width comma) is not the comma the program splits a line at: the line has no comma, so it is stored as code 0, operand 0; you most likely meant 102,1"},
        {"ideographic comma before a note's comma", idle("105,0\n106,0\n102\xE3\x80\x81" "1 frame, one\n101,6\n115,1\n"), kIdle, 3, 4, E, FindingCode::WideComma, "its bytes count as digits of the code"},
        {"no-break space after the comma", idle("105,0\n106,0\n102,\xC2\xA0" "1\n101,6\n115,1\n"), kIdle, 3, 5, E, FindingCode::NoBreakSpace, "after the comma: the operand does not start with a digit or a minus sign, so it is 0; you most likely meant 102,1"},
        {"Latin-1 no-break space in the code", idle("105,0\n106,0\n102\xA0,1\n101,6\n115,1\n"), kIdle, 3, 4, E, FindingCode::NoBreakSpace, "(U+00A0, byte 160), which editors show as a space, in the code"},
        {"frame file one character off", {{"Data/hk01_05.tga", Bytes(kMissing)}, {"Data/hk01_5.tga", Bytes(frame5)}}, "Data/hk01_05.tga", 0, 0, W, FindingCode::FrameNameTypo, "found hk01_5.tga, one character from hk01_05.tga"},
        {"frame file with two digits swapped", {{"Data/hk02_01.tga", Bytes(kMissing)}, {"Data/hk20_01.tga", Bytes(frame5)}}, "Data/hk02_01.tga", 0, 0, W, FindingCode::FrameNameTypo, "(rename hk20_01.tga to hk02_01.tga)"},
        {"script file one character off", {{kTurn, Bytes(kMissing)}, {"Scripts/scr_trun.txt", Bytes(Shipped(kTurn))}}, kTurn, 0, 0, W, FindingCode::ScriptNameTypo, "found scr_trun.txt"},
        {"walk that climbs by its speedY", walk(Shipped(kWalk, "106,0", "106,1")), kWalk, 3, 1, W, FindingCode::WalkDrift, "33 px up (posY) each cycle of Scripts/scr_walk.txt lines 4–26 (33 ticks a cycle), by the speedY of 1 set here"},
        {"walk that sinks by a nudge", walk(Shipped(kWalk, "102,18", "108,-2\n102,18")), kWalk, 12, 1, W, FindingCode::WalkDrift, "2 px down (posY) each cycle"},
        {"frame set twice in one tick", walk(Shipped(kWalk, "101,3 wait 3 ticks\n102,17", "102,17")), kWalk, 8, 1, W, FindingCode::FrameSetTwice, "only the last write shows, and frame 16 is never drawn"},
        {"count with its unit glued on", idle("105,0\n106,0\n102,1\n44ticks,1\n115,1\n"), kIdle, 4, 1, E, FindingCode::CountWithUnit, "'44ticks' is a count with its unit glued on, where the code goes"},
        {"pixels glued on", idle("105,0\n106,0\n102,1\n101,6\n8px,0\n115,1\n"), kIdle, 5, 1, E, FindingCode::CountWithUnit, "107,8"},
        // Words.
        {"byte-order mark", idle("\xEF\xBB\xBF" + kIdleOk), kIdle, 1, 1, E, FindingCode::Bom, "save the file as UTF-8 without BOM"},
        {"tab after the comma", idle("105,0\n106,0\n102,\t1 frame 1\n101,6\n115,1\n"), kIdle, 3, 5, E, FindingCode::TabAfterComma, "a tab after the comma ends the operand before it starts: the operand is 0, not 1;"},
        {"tab before a note of digits", idle("105,0\n106,0\n102,1\t2 ticks\n101,6\n115,1\n"), kIdle, 3, 7, W, FindingCode::NoteStartsWithNumber, "ends at the tab"},
        {"Ctrl+Z at the end", idle(kIdleOk + "\x1A"), kIdle, 6, 1, W, FindingCode::CtrlZ, "the Windows program stops reading this file here; Linux reads on and takes the byte as part of the line; it ends the file, so Windows loses nothing"},
        {"Ctrl+Z in a line", idle("105,0\n106,0\n102,1\x1A\n101,6\n115,1\n"), kIdle, 3, 6, W, FindingCode::CtrlZ, "0x1A): the Windows program stops reading this file here; Linux reads on and takes the byte as part of the line; on Windows the script ends at line 3: lines 4–5 are not read there, their steps are zero steps"},
        {"frame file in capitals", {{"Data/hk01_05.tga", Bytes(kMissing)}, {"Data/HK01_05.TGA", Bytes(frame5)}}, "Data/hk01_05.tga", 0, 0, W, FindingCode::CaseMismatch, "found HK01_05.TGA: Windows would load it, Linux does not"},
        {"script file with a capital", {{kTurn, Bytes(kMissing)}, {"Scripts/Scr_turn.txt", Bytes(Shipped(kTurn))}}, kTurn, 0, 0, W, FindingCode::CaseMismatch, "found Scr_turn.txt"},
        {"scripts folder in capitals", {{kTurn, Bytes(kMissing)}, {"SCRIPTS/scr_turn.txt", Bytes(Shipped(kTurn))}}, kTurn, 0, 0, W, FindingCode::CaseMismatch, "found SCRIPTS/scr_turn.txt"},
        // What each line became.
        {"space after the comma", idle("105,0\n106,0\n102, 5\n101,6\n115,1\n"), kIdle, 3, 5, E, FindingCode::SpaceAfterComma, "operand is 0"},
        {"space before the comma", idle("105,0\n106,0\n102 ,5\n101,6\n115,1\n"), kIdle, 3, 4, E, FindingCode::SpaceBeforeComma, "-16"},
        {"tab before the comma", idle("105,0\n106,0\n102\t,5\n101,6\n115,1\n"), kIdle, 3, 4, E, FindingCode::TabBeforeComma, "a tab before the comma counts as a digit of value -39: the code becomes 981"},
        {"space in the code", idle("105,0\n106,0\n1 02,5\n101,6\n115,1\n"), kIdle, 3, 2, E, FindingCode::SpaceInCode, "a space in the code counts as a digit of value -16"},
        {"tab in the code", idle("105,0\n106,0\n1\t02,5\n101,6\n115,1\n"), kIdle, 3, 2, E, FindingCode::TabInCode, "a tab in the code counts as a digit of value -39"},
        {"no such frame", idle("105,0\n106,0\n102,30\n101,6\n115,1\n"), kIdle, 3, 1, E, FindingCode::FrameOutOfRange, "white rectangle"},
        {"letter O among the digits", idle("105,0\n106,0\n1O2,3\n101,6\n115,1\n"), kIdle, 3, 2, E, FindingCode::LetterInCode, "letter O"},
        {"comment line", idle("# stand\n105,0\n106,0\n102,1\n101,6\n115,2\n"), kIdle, 1, 1, E, FindingCode::CommentLine, "Invalid script action format"},
        {"blank line", idle("105,0\n\n106,0\n102,1\n101,6\n115,2\n"), kIdle, 2, 1, E, FindingCode::BlankLine, "code 0"},
        {"CR LF blank line", idle("105,0\r\n\r\n106,0\r\n102,1\r\n101,6\r\n115,2\r\n"), kIdle, 2, 1, E, FindingCode::BlankLine, ""},
        {"loop without a wait", idle("105,0\n106,0\n102,1\n101,0\n115,1\n"), kIdle, 5, 1, E, FindingCode::LoopWithoutWait, "lines 3–5"},
        {"code past 32 bits", idle("105,0\n106,0\n102,1\n101,6\n4294967411,1\n"), kIdle, 5, 1, W, FindingCode::NumberWraps, "115"},
        {"note that starts with a digit", idle("105,0\n106,0\n102,1 2\n101,6\n115,1\n"), kIdle, 3, 7, W, FindingCode::NoteStartsWithNumber, ""},
        {"operand cut by a letter", idle("105,0\n106,0\n102,1\n101,6O\n115,1\n"), kIdle, 4, 6, W, FindingCode::OperandCut, "6"},
        {"operand cut by a second comma", idle("105,0\n106,0\n102,1\n101,30,7\n115,1\n"), kIdle, 4, 7, W, FindingCode::OperandCut, "30"},
        {"misplaced minus", idle("105,0\n106,0\n102,1\n101,6\n115,1\n5-,3\n"), kIdle, 6, 2, W, FindingCode::MisplacedMinus, "-5"},
        {"invalid operation with a side effect", idle("105,0\n106,0\n7,5\n102,1\n101,6\n115,1\n"), kIdle, 3, 1, E, FindingCode::InvalidOperation, "moves posX by 5"},
        {"code 400 and more", idle("105,0\n106,0\n102,1\n101,6\n404,0\n"), kIdle, 5, 1, E, FindingCode::InvalidOperation, "jumps to step entry"},
        {"register past 63", idle("105,0\n106,0\n164,1\n102,1\n101,6\n115,1\n"), kIdle, 3, 1, E, FindingCode::NoSuchRegister, "register 64"},
        {"negative code", idle("105,0\n106,0\n-102,1\n102,1\n101,6\n115,2\n"), kIdle, 3, 1, E, FindingCode::NegativeCode, ""},
        {"invalid step no run reaches", idle("105,0\n106,0\n102,1\n101,6\n115,1\n7,1\n"), kIdle, 6, 1, W, FindingCode::InvalidOperation, "no run reaches"},
        {"jump past the script", idle("105,0\n106,0\n102,1\n101,6\n115,200\n"), kIdle, 5, 1, E, FindingCode::StepOutOfRange, "201"},
        {"switch to an empty slot", idle("105,0\n106,0\n102,1\n101,6\n103,0\n104,1\n"), kIdle, 6, 1, E, FindingCode::EmptySlot, "slot 1"},
        {"switch outside the table", idle("105,0\n106,0\n102,1\n101,6\n103,0\n104,70\n"), kIdle, 6, 1, E, FindingCode::SlotOutOfRange, "70"},
        {"add to script: next slot empty", {{kTurn, Bytes("105,0\n106,0\n102,25\n101,5\n103,0\n204,1\n")}}, kTurn, 6, 1, E, FindingCode::EmptySlot, "slot 4"},
        {"runs past its last line", idle("105,0\n106,0\n102,1\n101,6\n"), kIdle, 4, 1, E, FindingCode::RunsPastEnd, "zero steps"},
        {"empty file", idle(""), kIdle, 0, 0, E, FindingCode::RunsPastEnd, "empty"},
        {"129 lines", idle(kIdleOk + Lines(124, "101,6\n")), kIdle, 129, 1, W, FindingCode::TooManyLines, "128"},
        {"line over 127 characters", idle("105,0\n106,0\n102,1 " + std::string(130, 'x') + "\n101,6\n115,1\n"), kIdle, 3, 128, W, FindingCode::LineTooLong, "137 bytes"},
        {"speeds not set", idle("102,1\n101,6\n115,-1\n"), kIdle, 2, 1, N, FindingCode::InheritsSpeed, "speedX and speedY"},
        {"script without entry",
         {{kWalk, Bytes("105,2\n106,0\n102,14\n101,3\n103,4\n104,3\n")},
          {kTurn, Bytes("105,0\n106,0\n102,25\n101,5\n104,0\n")}},
         kTurn, 5, 1, W, FindingCode::ScriptWithoutEntry, "seen: steps 0, 4 (lines 1, 5)"},
        {"script file missing", {{kWalk, Bytes(kMissing)}}, kWalk, 0, 0, E, FindingCode::ScriptMissing, "built-in default script"},
        {"folder in place of a script", {{kTurn, Bytes(kFolder)}}, kTurn, 0, 0, E, FindingCode::ScriptUnreadable, "built-in default script"},
        {"folder in place of a frame", {{"Data/hk03_02.tga", Bytes(kFolder)}}, "Data/hk03_02.tga", 0, 0, E, FindingCode::FrameUnreadable, "slot 26"},
        {"frame file missing", {{"Data/hk01_05.tga", Bytes(kMissing)}}, "Data/hk01_05.tga", 0, 0, E, FindingCode::FrameMissingFile, "slot 5"},
        {"colour-mapped TGA", {{"Data/hk01_02.tga", Tga(0, 1, 1, 128, 128, 8, 0, 16384)}}, "Data/hk01_02.tga", 0, 0, E, FindingCode::FrameRefused, "colour-mapped (type 1)"},
        {"run-length encoded TGA", {{"Data/hk01_02.tga", Tga(0, 0, 10, 128, 128, 32, 8, 100)}}, "Data/hk01_02.tga", 0, 0, E, FindingCode::FrameRefused, "run-length encoded (type 10)"},
        {"16-bit TGA", {{"Data/hk01_02.tga", Tga(0, 0, 2, 128, 128, 16, 0, 32768)}}, "Data/hk01_02.tga", 0, 0, E, FindingCode::FrameRefused, "16-bit pixels"},
        {"TGA with an image ID", {{"Data/hk01_02.tga", Tga(12, 0, 2, 128, 128, 32, 8, 65536)}}, "Data/hk01_02.tga", 0, 0, E, FindingCode::FrameRefused, "has an image ID of 12 bytes"},
        {"TGA cut short", {{"Data/hk01_02.tga", Tga(0, 0, 2, 128, 128, 32, 8, 1200)}}, "Data/hk01_02.tga", 0, 0, E, FindingCode::FrameRefused, "declares 128 × 128 × 32-bit = 65,536 bytes of pixels, holds 1,200"},
        {"TGA stored top row first", {{"Data/hk01_02.tga", GoodTga(128, 128, 32, 8 | 0x20)}}, "Data/hk01_02.tga", 0, 0, W, FindingCode::FrameUpsideDown, "-auto-orient"},
        {"TGA of another size", {{"Data/hk01_02.tga", GoodTga(64, 96, 32)}}, "Data/hk01_02.tga", 0, 0, W, FindingCode::FrameSize, "64 × 96"},
        {"24-bit TGA among 32-bit ones", {{"Data/hk01_02.tga", GoodTga(128, 128, 24, 0)}}, "Data/hk01_02.tga", 0, 0, W, FindingCode::FrameNoAlpha, ""},
        {"frame that did not load shown", {{"Data/hk01_01.tga", Bytes(kMissing)}, {kIdle, Bytes(kIdleOk)}}, kIdle, 3, 1, E, FindingCode::FrameMissing, "did not load"},
        {"test image missing", {{"PNG9/hk01_01.png", Bytes(kMissing)}}, "PNG9/hk01_01.png", 0, 0, N, FindingCode::TestImageMissing, "never shows it"},
        {"test image not a PNG", {{"PNG9/hk01_01.png", Bytes("not a picture")}}, "PNG9/hk01_01.png", 0, 0, N, FindingCode::TestImageUnreadable, ""},
    };
}

// Starts from the shipped data and applies the entries in order, so a folder differs from it only
// in what is listed, and an empty list gives a plain copy. A false return leaves the folder half
// changed: the test then fails its assertion, and check_case_folders exits with 1.
bool MakeCaseFolder(const std::string& dir, const std::vector<FileBytes>& files) {
    CopyAssets(dir);
    for (const FileBytes& f : files) {
        const std::string path = dir + "/" + f.name;
        // The markers are tested before any write, against the entire contents. An empty script
        // matches neither and goes on to be written as a file of no bytes, which is a different
        // case from a missing one.
        if (f.bytes == Bytes(kMissing)) {
            // The result is not looked at: when the file was not there to begin with, the folder
            // is already as wanted.
            std::remove(path.c_str());
        } else if (f.bytes == Bytes(kFolder)) {
            // The shipped file has to go first, because create_directory does not replace a
            // regular file and would fail on the occupied path.
            std::remove(path.c_str());
            std::error_code ec;
            // The error_code overload reports failure through its return value instead of
            // throwing. It makes one level only, so the parent, such as Data or Scripts, must
            // already exist from the copy.
            if (!std::filesystem::create_directory(path, ec)) return false;
        } else if (!WriteFile(path, f.bytes)) {
            // Stops at the first entry that cannot be written, since a folder lacking one of its
            // changes would be checked against findings it cannot give.
            return false;
        }
    }
    return true;
}
