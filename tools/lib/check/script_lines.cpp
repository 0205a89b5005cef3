// What each line of a script file became: the line read against the format a writer means
// (CODE,OPERAND then an optional note), worded with what the program's parser made of it.
#include <cstdint>
#include <utility>
#include <cstring>

#include "actors/interpreter.h"
#include "actors/script_text.h"
#include "tools/lib/check/parts.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string Blank(char c) { return c == '\t' ? "tab" : "space"; }
// A finding's code for a blank: the space's or the tab's.
FindingCode BlankCode(char c, FindingCode space, FindingCode tab) { return c == '\t' ? tab : space; }

// The bytes a UTF-8 byte-order mark puts at the start of a file.
const char kBom[] = "\xEF\xBB\xBF";

// A number of decimal digits past what 32 bits hold (with its sign) wraps.
bool Wraps(const std::string& digits, bool minus) {
    uint64_t v = 0;
    for (char c : digits) {
        if (!IsDigit(c)) continue;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull) return true;
    }
    return v > (minus ? 0x80000000ull : 0x7FFFFFFFull);
}

struct LineCheck {
    const ScriptSource& s;
    const FrameSlots& frames;
    const Reach& reach;
    Findings& out;
    int step;
    std::string text;      // as shown
    int32_t code = 0;
    int32_t operand = 0;
    bool described = false;
    Finding::Mend mend = {};   // the mend the next finding carries

    // A finding about this line at column col (from 1).
    void Report(int col, Severity severity, FindingCode id, const std::string& message, bool logged = false) {
        Finding f{s.path, step + 1, col, severity, id, message, text};
        f.logged = logged;
        f.mend = std::exchange(mend, Finding::Mend{});
        out.Add(f);
    }

    // The next finding's mend: length bytes from column col become with.
    void Mends(int col, int length, const std::string& with, const std::string& title) {
        mend = {col, length, with, title};
    }

    // The finding that says what the step became: an error, or a warning when no run takes it;
    // logged when the step is invalid and runs.
    void Became(int col, FindingCode id, const std::string& what) {
        const bool ran = reach.Ran(s.slot, step);
        const bool invalid = !ValidAction(code);
        std::string m = what + "; the step " + DescribeStep(code, operand, frames);
        if (!ran) m += " (no run reaches this step)";
        Report(col, ran || !invalid ? Severity::Error : Severity::Warning, id, m, invalid && ran);
        described = true;
    }
};

std::string Value(int32_t v) { return std::to_string(v); }

void CheckNoComma(LineCheck& c, const std::string& body) {
    size_t first = 0;
    while (first < body.size() && IsBlank(body[first])) ++first;
    const int col = static_cast<int>(first) + 1;
    if (first == body.size()) {
        c.Became(1, FindingCode::BlankLine, "a blank line is still a step: the program stores code 0, operand 0");
    } else if (body[first] == '#' || body[first] == ';' || body.compare(first, 2, "//") == 0) {
        c.Became(col, FindingCode::CommentLine,
                 "scripts have no comment lines: this line is a step with no comma, stored as code 0, "
                 "operand 0 (a note can follow the operand instead: 102,14 frame 14)");
    } else {
        c.Became(col, FindingCode::NoComma, "a line without a comma is stored as code 0, operand 0");
    }
}

// The code part: digits with a minus sign in front, nothing else. Returns false after a finding
// that says what the step became.
bool CheckCode(LineCheck& c, const std::string& part) {
    if (part.empty()) {
        c.Became(1, FindingCode::EmptyCode, "no code before the comma: the code is 0");
        return false;
    }
    for (size_t i = 0; i < part.size(); ++i) {
        char ch = part[i];
        int col = static_cast<int>(i) + 1;
        if (IsBlank(ch)) {
            bool trailing = part.find_first_not_of(" \t", i) == std::string::npos;
            std::string m = "a " + Blank(ch) + (trailing ? " before the comma" : " in the code") +
                            " counts as a digit of value " + Value(static_cast<signed char>(ch) - 48) +
                            ": the code becomes " + Value(c.code);
            const size_t run = part.find_first_not_of(" \t", i);
            const int length = static_cast<int>((run == std::string::npos ? part.size() : run) - i);
            c.Mends(col, length, "", "remove the " + Blank(ch) + (length > 1 ? "s" : "") + " from the code");
            c.Became(col, BlankCode(ch, trailing ? FindingCode::SpaceBeforeComma : FindingCode::SpaceInCode,
                                trailing ? FindingCode::TabBeforeComma : FindingCode::TabInCode), m);
            return false;
        }
        if (ch != '-' && !IsDigit(ch)) {
            std::string shown = static_cast<unsigned char>(ch) < 128 && static_cast<unsigned char>(ch) >= 32
                                    ? std::string("'") + ch + "'"
                                    : "byte " + Value(static_cast<unsigned char>(ch));
            std::string m = shown + " among the digits of the code counts as a digit of value " +
                            Value(static_cast<signed char>(ch) - 48) + ": the code becomes " + Value(c.code);
            if (ch == 'O' || ch == 'o') {
                m += " (the letter O, not the digit 0?)";
                c.Mends(col, 1, "0", std::string("replace '") + ch + "' with '0'");
            }
            if (ch == 'l' || ch == 'I') {
                m += " (a letter, not the digit 1?)";
                c.Mends(col, 1, "1", std::string("replace '") + ch + "' with '1'");
            }
            c.Became(col, FindingCode::LetterInCode, m);
            return false;
        }
    }
    size_t minus = part.find('-');
    bool minusAtStart = minus == 0 && part.find('-', 1) == std::string::npos;
    if (minus != std::string::npos && !minusAtStart) {
        c.Report(static_cast<int>(minus == 0 ? part.find('-', 1) : minus) + 1, Severity::Warning,
                 FindingCode::MisplacedMinus,
                 "a minus sign anywhere in the code, and any number of them, makes it negative: the code is " +
                     Value(c.code));
    }
    if (Wraps(part, minus != std::string::npos)) {
        c.Report(1, Severity::Warning, FindingCode::NumberWraps,
                 "the code does not fit 32 bits and wraps: it is read as " + Value(c.code));
    }
    return true;
}

// The operand part, from the character after the comma; col0 is that character's column.
void CheckOperand(LineCheck& c, const std::string& rest, int col0) {
    if (rest.empty()) {
        c.Report(col0 - 1, Severity::Note, FindingCode::NoOperand, "nothing after the comma: the operand is 0");
        return;
    }
    if (IsBlank(rest[0])) {
        // The number the writer meant: the digits after the blanks, not the note after them.
        size_t from = rest.find_first_not_of(" \t");
        if (from == std::string::npos) from = rest.size();
        size_t to = from;
        while (to < rest.size() && (IsDigit(rest[to]) || (to == from && rest[to] == '-'))) ++to;
        const std::string meant = rest.substr(from, to - from);
        if (!meant.empty() && meant != "-") {
            c.Mends(col0, static_cast<int>(from), "",
                    "remove the " + Blank(rest[0]) + (from > 1 ? "s" : "") + " after the comma");
        }
        c.Became(col0, BlankCode(rest[0], FindingCode::SpaceAfterComma, FindingCode::TabAfterComma),
                 "a " + Blank(rest[0]) + " after the comma ends the operand before it starts: the operand is 0" +
                     (meant.empty() || meant == "-" ? std::string() : ", not " + meant));
        return;
    }
    size_t end = 0;
    while (end < rest.size() && (IsDigit(rest[end]) || rest[end] == '-')) ++end;
    std::string number = rest.substr(0, end);
    if (end == 0) {
        c.Became(col0, FindingCode::OperandNotANumber, "the operand does not start with a digit or a minus sign: it is 0");
        return;
    }
    size_t minus = number.find('-');
    if (minus != std::string::npos && (minus != 0 || number.find('-', 1) != std::string::npos)) {
        size_t at = minus == 0 ? number.find('-', 1) : minus;
        c.Report(col0 + static_cast<int>(at), Severity::Warning, FindingCode::MisplacedMinus,
                 "a minus sign anywhere in the operand, and any number of them, makes it negative: the operand is " +
                     Value(c.operand));
    }
    if (Wraps(number, minus != std::string::npos)) {
        c.Report(col0, Severity::Warning, FindingCode::NumberWraps,
                 "the operand does not fit 32 bits and wraps: it is read as " + Value(c.operand));
    }
    if (end == rest.size()) return;
    const int col = col0 + static_cast<int>(end);
    if (!IsBlank(rest[end])) {
        // A note may follow the operand directly; what looks like more of the number does not
        // belong to it: a letter like a digit (3O, 1l) or a point or comma before digits (1.5).
        const char g = rest[end];
        const bool lookalike = g == 'O' || g == 'o' || g == 'I' || g == 'l';
        const bool moreDigits = (g == '.' || g == ',') && end + 1 < rest.size() && IsDigit(rest[end + 1]);
        if (lookalike || moreDigits) {
            c.Report(col, Severity::Warning, FindingCode::OperandCut,
                     std::string("the operand ends at '") + g + "' and the rest of the line is ignored: the operand is " +
                         Value(c.operand));
        }
        return;
    }
    size_t note = rest.find_first_not_of(" \t", end);
    if (note != std::string::npos && (IsDigit(rest[note]) || rest[note] == '-')) {
        c.Report(col0 + static_cast<int>(note), Severity::Warning, FindingCode::NoteStartsWithNumber,
                 "the operand ends at the " + Blank(rest[end]) + ": it is " + Value(c.operand) +
                     " and this number is part of the ignored note");
    }
}

// Commas of other scripts that editors and input methods type: the program splits only at ','.
struct WideComma {
    const char* bytes;
    const char* name;
};
const WideComma kWideCommas[] = {
    {"\xEF\xBC\x8C", "'\xEF\xBC\x8C' (U+FF0C, a full-width comma)"},
    {"\xE3\x80\x81", "'\xE3\x80\x81' (U+3001, an ideographic comma)"},
    {"\xEF\xB9\x90", "'\xEF\xB9\x90' (U+FE50, a small comma)"},
    {"\xEF\xBD\xA4", "'\xEF\xBD\xA4' (U+FF64, a half-width ideographic comma)"},
    {"\xD8\x8C", "'\xD8\x8C' (U+060C, an Arabic comma)"},
};

// A look-alike comma before the line's comma (or in a line without one). Returns whether it
// found one, after a finding that says what the step became and what was meant.
bool CheckWideComma(LineCheck& c, const std::string& body, size_t comma) {
    size_t at = std::string::npos, length = 0;
    const char* name = nullptr;
    for (const WideComma& w : kWideCommas) {
        const size_t p = body.find(w.bytes);
        if (p < at && p < comma) {
            at = p;
            length = std::strlen(w.bytes);
            name = w.name;
        }
    }
    if (name == nullptr) return false;
    const std::string meant = body.substr(0, at) + "," + body.substr(at + length);
    std::string m = std::string(name) + " is not the comma the program splits a line at: ";
    m += comma == std::string::npos ? "the line has no comma, so it is stored as code 0, operand 0"
                                    : "its bytes count as digits of the code, which becomes " + Value(c.code);
    m += "; you most likely meant " + StepText(meant) + ": type the comma as ASCII ','";
    c.Mends(static_cast<int>(at) + 1, static_cast<int>(length), ",", std::string("replace ") + name + " with ','");
    c.Became(static_cast<int>(at) + 1, FindingCode::WideComma, m);
    return true;
}

// A no-break space (U+00A0: bytes 194 160 in UTF-8, byte 160 in Latin-1) in the code or right
// after the comma, where editors show a space. Returns whether it found one.
bool CheckNoBreakSpace(LineCheck& c, const std::string& body, size_t comma) {
    size_t at = body.find('\xA0');
    if (at == std::string::npos) return false;
    size_t length = 1;
    if (at > 0 && body[at - 1] == '\xC2') {
        --at;
        length = 2;
    }
    const bool inCode = at < comma, afterComma = comma != std::string::npos && at == comma + 1;
    if (!inCode && !afterComma) return false;   // in the note: ignored, as any text there
    const std::string meant = StepText(body.substr(0, at) + body.substr(at + length));
    const std::string bytes = length == 2 ? "bytes 194 and 160" : "byte 160";
    std::string m = "a no-break space (U+00A0, " + bytes + "), which editors show as a space, ";
    if (inCode) {
        m += "in the code: the program counts its " + bytes + " as digits, and the code becomes " + Value(c.code);
    } else {
        m += "after the comma: the operand does not start with a digit or a minus sign, so it is 0";
    }
    m += "; you most likely meant " + meant + ": delete it";
    c.Mends(static_cast<int>(at) + 1, static_cast<int>(length), "", "delete the no-break space");
    c.Became(static_cast<int>(at) + 1, FindingCode::NoBreakSpace, m);
    return true;
}

// A comment line that holds a comma, "# my walk, 6 frames": a step whose code is the text before
// the comma. Returns whether the line is one.
bool CheckCommentWithComma(LineCheck& c, const std::string& body, size_t comma) {
    size_t first = 0;
    while (first < body.size() && IsBlank(body[first])) ++first;
    if (comma == std::string::npos || first >= comma) return false;
    if (body[first] != '#' && body[first] != ';' && body.compare(first, 2, "//") != 0) return false;
    c.Became(static_cast<int>(first) + 1, FindingCode::CommentLine,
             "scripts have no comment lines: this line is a step, and the program takes the text before its comma "
             "as the code's digits ('" + std::string(1, body[first]) + "' among them): the code becomes " + Value(c.code) +
             " (a note can follow the operand instead: 102,14 frame 14)");
    return true;
}

// Units a writer glues to a count: "44ticks", "8px". What the count most likely meant, as a step.
std::string StepForUnit(const std::string& unit, const std::string& count) {
    if (unit == "t" || unit == "tick" || unit == "ticks")
        return std::to_string(100 + reg::wait) + "," + count + " (a wait of " + count + " ticks)";
    if (unit == "px" || unit == "pixel" || unit == "pixels")
        return std::to_string(100 + reg::nudgeX) + "," + count + " (moves the character " + count +
               " px forward at once) or " + std::to_string(100 + reg::speedX) + "," + count + " (" + count +
               " px a tick)";
    if (unit == "f" || unit == "frame" || unit == "frames")
        return std::to_string(100 + reg::frame) + "," + count + " (shows frame " + count + ")";
    return "";
}

// The code part as a count with its unit glued on, "44ticks": a step written as words. Returns
// whether it is one.
bool CheckCountWithUnit(LineCheck& c, const std::string& part) {
    size_t from = part.find_first_not_of(" \t");
    if (from == std::string::npos) return false;
    size_t to = part.find_last_not_of(" \t") + 1;
    size_t digits = from + (part[from] == '-');
    size_t letters = digits;
    while (letters < to && IsDigit(part[letters])) ++letters;
    if (letters == digits || letters == to) return false;
    std::string unit;
    for (size_t i = letters; i < to; ++i) {
        const char ch = part[i];
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
        unit += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    }
    const std::string count = part.substr(from, letters - from);
    const std::string meant = StepForUnit(unit, count);
    if (meant.empty()) return false;
    c.Became(static_cast<int>(from) + 1, FindingCode::CountWithUnit,
             "'" + part.substr(from, to - from) + "' is a count with its unit glued on, where the code goes: the "
             "program counts '" + std::string(1, part[letters]) + "' and the letters after it as digits of value " +
                 Value(static_cast<signed char>(part[letters]) - 48) + " and on, and the code becomes " + Value(c.code) +
                 "; a step is CODE,OPERAND: you most likely meant " + meant);
    return true;
}

}  // namespace

std::vector<bool> CheckScriptLines(const ScriptSource& s, const FrameSlots& frames, const Reach& reach,
                                   Findings& out) {
    // A file saved as UTF-16 has one finding that says so; its lines, each read up to its first
    // NUL byte, are not described one by one.
    std::vector<bool> described(s.lines.size(), s.utf16);
    for (size_t i = 0; i < s.lines.size() && !s.utf16; ++i) {
        const std::string& raw = s.lines[i];
        LineCheck c{s, frames, reach, out, static_cast<int>(i), Shown(raw)};
        ParseLine(raw.data(), static_cast<int>(raw.size()), &c.code, &c.operand);
        if (s.skipped[i] > 0) {
            c.Report(LINE_SIZE, Severity::Warning, FindingCode::LineTooLong,
                     "the line is " + std::to_string(raw.size() + s.skipped[i]) + " bytes long with its line end; the program keeps the first " +
                         std::to_string(LINE_SIZE - 1) + " and skips the rest");
        }
        // The parser stops at a NUL byte; the rest of the line is read as the program reads it.
        std::string body = raw.substr(0, raw.find('\0'));
        if (body.size() < raw.size()) {
            c.Report(static_cast<int>(body.size()) + 1, Severity::Warning, FindingCode::NulByte,
                     "the program reads the line only up to this NUL byte");
        }
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        size_t comma = body.find(',');
        if (i == 0 && body.compare(0, 3, kBom) == 0) {
            c.Mends(1, 3, "", "remove the byte-order mark");
            c.Became(1, FindingCode::Bom,
                     "the file starts with a UTF-8 byte-order mark (bytes 239, 187, 191), which the program "
                     "reads as part of the first line: " +
                         (comma == std::string::npos ? std::string("it has no comma, so the step is code 0, operand 0")
                                                     : "the code becomes " + Value(c.code)) +
                         "; save the file as UTF-8 without BOM (or as ASCII)");
        } else if (CheckWideComma(c, body, comma) || CheckNoBreakSpace(c, body, comma)) {
        } else if (comma == std::string::npos) {
            CheckNoComma(c, body);
        } else if (CheckCommentWithComma(c, body, comma) || CheckCountWithUnit(c, body.substr(0, comma))) {
        } else if (CheckCode(c, body.substr(0, comma))) {
            CheckOperand(c, body.substr(comma + 1), static_cast<int>(comma) + 2);
        }
        described[i] = c.described;
    }
    if (s.ctrlZLine > 0) {
        // What Windows loses: the rest of the file, where the jump or the switch ending the script
        // usually stands; nothing when the byte ends the file.
        const int last = static_cast<int>(s.lines.size());
        std::string windows;
        if (s.ctrlZEndsFile)
            windows = "; it ends the file, so Windows loses nothing";
        else if (s.ctrlZLine < last)
            windows = "; on Windows the script ends at line " + std::to_string(s.ctrlZLine) + ": lines " +
                      std::to_string(s.ctrlZLine + 1) + (last > s.ctrlZLine + 1 ? "–" + std::to_string(last) : "") +
                      " are not read there, their steps are zero steps";
        out.Add({s.path, s.ctrlZLine, s.ctrlZColumn, Severity::Warning, FindingCode::CtrlZ,
                 "a Ctrl+Z byte (26, 0x1A): the Windows program stops reading this file here; Linux reads on "
                 "and takes the byte as part of the line" + windows,
                 Shown(s.lines[static_cast<size_t>(s.ctrlZLine - 1)])});
    }
    if (s.bytesAfter > 0) {
        size_t lineEnd = s.after.find('\n');
        Finding f{s.path, SCRIPT_STEPS + 1, 1, Severity::Warning, FindingCode::TooManyLines,
                  "the program reads only the first " + std::to_string(SCRIPT_STEPS) +
                      " lines: this line and the rest of the file are ignored",
                  Shown(s.after.substr(0, lineEnd))};
        out.Add(f);
    }
    return described;
}
