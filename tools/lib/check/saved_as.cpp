// How a script file was saved, from its bytes: as UTF-16, or with CR alone ending its lines, both
// of which the program reads as something else entirely than the text the editor shows.
#include "tools/lib/check/parts.h"

namespace {

// The byte order of UTF-16 text: from its byte-order mark, else from where the NUL bytes of its
// ASCII characters stand (every other byte, at odd offsets for little-endian). 0: not UTF-16.
enum Order { kNone, kLittle, kBig };

struct Utf16 {
    Order order = kNone;
    bool mark = false;
};

Utf16 FindUtf16(const std::string& b) {
    const auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE) return {kLittle, true};
    if (b.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF) return {kBig, true};
    // Without a mark: of the first 256 bytes, one parity all NUL and the other none.
    const size_t n = b.size() < 256 ? b.size() & ~size_t{1} : 256;
    if (n < 4) return {};
    size_t nulEven = 0, nulOdd = 0;
    for (size_t i = 0; i < n; ++i) (i % 2 ? nulOdd : nulEven) += b[i] == '\0';
    if (nulOdd == n / 2 && nulEven == 0) return {kLittle, false};
    if (nulEven == n / 2 && nulOdd == 0) return {kBig, false};
    return {};
}

// The first line of UTF-16 text as the editor shows it, in ASCII ('?' for anything else).
std::string FirstLine16(const std::string& b, Utf16 t) {
    std::string line;
    for (size_t i = t.mark ? 2 : 0; i + 1 < b.size(); i += 2) {
        const unsigned lo = static_cast<unsigned char>(b[i + (t.order == kLittle ? 0 : 1)]);
        const unsigned hi = static_cast<unsigned char>(b[i + (t.order == kLittle ? 1 : 0)]);
        const unsigned c = hi << 8 | lo;
        if (c == '\n' || c == '\r') break;
        line += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return line;
}

// A CR not followed by LF, from offset from; npos for none.
size_t LoneCr(const std::string& s, size_t from) {
    for (size_t i = s.find('\r', from); i != std::string::npos; i = s.find('\r', i + 1)) {
        if (i + 1 >= s.size() || s[i + 1] != '\n') return i;
    }
    return std::string::npos;
}

void ReportUtf16(const std::string& bytes, ScriptSource& s, Findings& out) {
    const Utf16 t = FindUtf16(bytes);
    if (t.order == kNone) return;
    s.utf16 = true;
    const std::string first = FirstLine16(bytes, t);
    std::string m = std::string("the file is saved as UTF-16 (") + (t.order == kLittle ? "little" : "big") +
                    "-endian" + (t.mark ? ", with a byte-order mark" : "") +
                    "): each character takes two bytes, one of them a NUL byte, and the program reads each line "
                    "only up to its first NUL, so every step is code 0, operand 0 and is invalid";
    if (!first.empty()) m += " (the first line, " + first + ", is read as nothing)";
    m += "; save the file as UTF-8 or ASCII";
    out.Add({s.path, 1, 1, Severity::Error, FindingCode::Utf16, m, s.lines.empty() ? "" : Shown(s.lines[0])});
}

// Lines that hold a CR alone: the program ends lines only at LF.
void ReportLoneCr(ScriptSource& s, Findings& out) {
    size_t lfs = 0;
    for (const std::string& line : s.lines) lfs += !line.empty() && line.back() == '\n';
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const std::string& line = s.lines[i];
        const size_t cr = LoneCr(line, 0);
        if (cr == std::string::npos) continue;
        s.loneCr.push_back(static_cast<int>(i));
        std::string m;
        if (lfs == 0) {
            size_t pieces = 1;
            for (size_t at = cr; at != std::string::npos; at = LoneCr(line, at + 1)) ++pieces;
            if (line.back() == '\r') --pieces;
            m = "the lines of this file end with CR alone (the line end of classic Mac OS): the program ends a line "
                "only at LF, so it reads all " + std::to_string(pieces) +
                " lines as this one line, step 0 (" + StepText(line.substr(0, cr)) +
                "), and ignores the rest after its operand; every other step is a zero step. Save the file with "
                "LF or CR LF line ends";
        } else {
            m = "a CR alone does not end a line for the program, which ends lines only at LF: the text after it (" +
                Shown(line.substr(cr + 1)) + ") is part of this line and ignored after its operand; end the line "
                "with LF or CR LF";
        }
        out.Add({s.path, static_cast<int>(i) + 1, static_cast<int>(cr) + 1, Severity::Error, FindingCode::CrLineEnds, m,
                 Shown(line)});
        if (lfs == 0) break;
    }
}

}  // namespace

void CheckSavedAs(const std::string& bytes, ScriptSource& s, Findings& out) {
    ReportUtf16(bytes, s, out);
    if (!s.utf16) ReportLoneCr(s, out);
}
