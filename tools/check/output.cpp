// stage-check's outputs: the text form editors and CI parse, and the JSON document.
#include "tools/check/output.h"

// Renders a CheckResult to a stream in two forms, lines of text and one JSON object, both of which
// walk the findings in the order they are stored. Severity names come from one place, so the text,
// the summary and the JSON agree on them. In the JSON, a finding's file, message and text pass
// first through ValidUtf8 and then through JsonString, which escapes them and adds the quotes.
const char* SeverityName(Severity s) {
    switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    default: return "note";
    }
}

namespace {

std::string Count(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The caret line: blanks under the line's characters (tabs kept, so it lines up), ^ at col.
std::string Caret(const std::string& text, int column) {
    // Columns count from 1, so column - 1 blanks come first; past the end of the text they are
    // spaces. For a text of tab, a, b and column 3 the result is a tab, a space and ^.
    std::string s;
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

void PrintText(std::FILE* out, const CheckResult& r) {
    for (const Finding& f : r.findings) {
        std::string place = f.file;
        // A line of 0 means the finding has no position, so no number, source line or caret is
        // printed; a column counts only together with a line.
        if (f.line > 0) place += ":" + std::to_string(f.line);
        if (f.line > 0 && f.column > 0) place += ":" + std::to_string(f.column);
        std::fprintf(out, "%s: %s: %s\n", place.c_str(), SeverityName(f.severity), f.message.c_str());
        if (f.line > 0) {
            std::fprintf(out, "  %s\n", f.text.c_str());
            if (f.column > 0) std::fprintf(out, "  %s\n", Caret(f.text, f.column).c_str());
        }
    }
    std::fprintf(out, "%s\n", Summary(r).c_str());
}

std::string JsonString(const std::string& s) {
    std::string o = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            o += esc;
        } else {
            o += static_cast<char>(c);
        }
    }
    return o + "\"";
}

namespace {

// Keeps well-formed UTF-8 sequences and replaces every other byte of 128 or more by U+FFFD.
std::string ValidUtf8(const std::string& s) {
    std::string o;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length of the sequence; 0 marks a byte that
        // cannot start one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
        if (ok) {
            o.append(s, i, n);
            i += n;
        } else {
            o += "\xEF\xBF\xBD";
            // Steps on by one byte only, so a valid character after a broken sequence is kept: E2
            // 82 41 gives two U+FFFD and then A.
            ++i;
        }
    }
    return o;
}

}  // namespace

void PrintJson(std::FILE* out, const CheckResult& r) {
    std::fprintf(out, "{\"version\":1,\"scripts\":%d,\"frames\":%d,\"errors\":%d,\"warnings\":%d,\"notes\":%d,\"findings\":[",
                 r.scripts, r.frames, CountFindings(r, Severity::Error), CountFindings(r, Severity::Warning),
                 CountFindings(r, Severity::Note));
    for (size_t i = 0; i < r.findings.size(); ++i) {
        const Finding& f = r.findings[i];
        std::string lines;
        for (size_t k = 0; k < f.lines.size(); ++k) lines += (k ? "," : "") + std::to_string(f.lines[k]);
        std::fprintf(out, "%s\n{\"file\":%s,\"line\":%d,\"column\":%d,\"severity\":\"%s\",\"code\":%s,\"message\":%s,\"text\":%s,\"logged\":%s,\"lines\":[%s]}",
                     i ? "," : "", JsonString(ValidUtf8(f.file)).c_str(), f.line, f.column, SeverityName(f.severity),
                     JsonString(f.code).c_str(), JsonString(ValidUtf8(f.message)).c_str(),
                     JsonString(ValidUtf8(f.text)).c_str(), f.logged ? "true" : "false", lines.c_str());
    }
    std::fprintf(out, "\n]}\n");
}
