// stage-check's outputs: the text form editors and CI parse, and the JSON document.
#include "tools/lib/check/output.h"
#include "tools/lib/check/utf8.h"

// Turns a finished CheckResult into output and changes nothing in it. The text route prints a
// heading per finding, adds the source line and caret where a position is known, and ends with the
// summary. The JSON route writes one document piece by piece to the same kind of stream, passing
// free text through the escaper. Both take severity words and joined paths from the same helpers,
// so a change to either helper shows in both formats.
const char* SeverityName(Severity s) {
    switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    default: return "note";
    }
}

namespace {

// Only exactly 1 drops the plural, so zero reads "0 errors". The plural is a bare "s", so a new
// word must form its plural that way.
std::string Count(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The caret line: blanks under the line's characters (tabs kept, so it lines up), ^ at col.
std::string Caret(const std::string& text, int column) {
    std::string s;
    // Columns count from 1: column 3 puts two blanks before the caret, and column 1 none. A column
    // beyond the text is padded with spaces.
    for (int i = 1; i < column; ++i) {
        size_t at = static_cast<size_t>(i - 1);
        s += at < text.size() && text[at] == '\t' ? '\t' : ' ';
    }
    return s + "^";
}

}  // namespace

std::string Summary(const CheckResult& r) {
    std::string s = Count(CountFindings(r, Severity::Error), SeverityName(Severity::Error)) + ", " +
                    Count(CountFindings(r, Severity::Warning), SeverityName(Severity::Warning));
    int notes = CountFindings(r, Severity::Note);
    if (notes > 0) s += ", " + Count(notes, SeverityName(Severity::Note));
    return s + " in " + Count(r.scripts, "script") + " and " + Count(r.frames, "frame");
}

std::string PrintedPath(const std::string& folder, const std::string& file) {
    std::string dir = folder;
    // A trailing separator goes ("mydata/", and "mydata\\" as Windows users write it).
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    // The trimming above keeps at least one character, so "/" survives for the root case below,
    // while "./" has become "." and adds no prefix.
    if (dir.empty() || dir == ".") return file;
    return dir == "/" ? "/" + file : dir + "/" + file;
}

std::string FindingHeading(const Finding& f, const std::string& folder) {
    std::string place = PrintedPath(folder, f.file);
    if (f.line > 0) place += ":" + std::to_string(f.line);
    // A column without a line is dropped, since "FILE:COL" would read as a line number.
    if (f.line > 0 && f.column > 0) place += ":" + std::to_string(f.column);
    return place + ": " + SeverityName(f.severity) + ": " + f.message;
}

void PrintFindings(std::FILE* out, const CheckResult& r, const std::string& folder) {
    for (const Finding& f : r.findings) {
        std::fprintf(out, "%s\n", FindingHeading(f, folder).c_str());
        if (f.line > 0) {
            std::fprintf(out, "  %s\n", f.text.c_str());
            // The caret line needs the same two-space indent as the text line above it, or the
            // caret would point at the wrong place.
            if (f.column > 0) std::fprintf(out, "  %s\n", Caret(f.text, f.column).c_str());
        }
    }
}

void PrintText(std::FILE* out, const CheckResult& r, const std::string& folder) {
    PrintFindings(out, r, folder);
    std::fprintf(out, "%s\n", Summary(r).c_str());
}

std::string JsonString(const std::string& s) {
    std::string o = "\"";
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = Utf8SequenceLength(s, i);
        // No sequence starts here, so a single byte is replaced and scanning resumes at the next
        // one; two bad bytes in a row give two replacement characters.
        if (n == 0) {
            o += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not well-formed UTF-8
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            o += esc;
        } else {
            o.append(s, i, n);
        }
        i += n;
    }
    return o + "\"";
}

void PrintJson(std::FILE* out, const CheckResult& r, const std::string& folder, bool namesFolder) {
    std::fprintf(out, "{\"version\":1,");
    if (namesFolder) std::fprintf(out, "\"folder\":%s,", JsonString(folder).c_str());
    std::fprintf(out, "\"scripts\":%d,\"frames\":%d,\"errors\":%d,\"warnings\":%d,\"notes\":%d,\"findings\":[",
                 r.scripts, r.frames, CountFindings(r, Severity::Error), CountFindings(r, Severity::Warning),
                 CountFindings(r, Severity::Note));
    for (size_t i = 0; i < r.findings.size(); ++i) {
        const Finding& f = r.findings[i];
        std::string lines;
        // The comma goes before every number but the first: 4 and 7 give "4,7", and no lines give
        // an empty array.
        for (size_t k = 0; k < f.lines.size(); ++k) lines += (k ? "," : "") + std::to_string(f.lines[k]);
        std::fprintf(out, "%s\n{\"file\":%s,\"path\":%s,\"line\":%d,\"column\":%d,\"severity\":\"%s\",\"code\":%s,\"message\":%s,\"text\":%s,\"logged\":%s,\"lines\":[%s]}",
                     i ? "," : "", JsonString(f.file).c_str(), JsonString(PrintedPath(folder, f.file)).c_str(), f.line, f.column, SeverityName(f.severity),
                     JsonString(CodeName(f.code)).c_str(), JsonString(f.message).c_str(),
                     JsonString(f.text).c_str(), f.logged ? "true" : "false", lines.c_str());
    }
    std::fprintf(out, "\n]}\n");
}
