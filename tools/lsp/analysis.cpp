// The checker's findings as LSP diagnostics: places mapped through the byte offset of the text
// the check read, so that CR LF, a lone CR, tabs and any bytes land where the checker means.
#include "tools/lsp/analysis.h"

#include <algorithm>
#include <cstdio>

#include "actors/character.h"
#include "actors/script_text.h"
#include "gfx/frames.h"
#include "tools/lsp/uris.h"

using nlohmann::json;

namespace {

// A file that cannot be opened reads as empty text. The limit is tested before each chunk and not
// inside it, so the result can run past SCRIPT_READ_LIMIT * 4 by almost one 32768-byte buffer.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[1 << 15];
    size_t n;
    while (bytes.size() < SCRIPT_READ_LIMIT * 4 && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

json ToJson(Position p) { return {{"line", p.line}, {"character", p.character}}; }

json Location(const std::string& uri, const json& range) { return {{"uri", uri}, {"range", range}}; }

// Any severity besides the two named falls to 3, LSP's information.
int LspSeverity(Severity s) {
    switch (s) {
    case Severity::Error: return 1;
    case Severity::Warning: return 2;
    default: return 3;
    }
}

}  // namespace

// The buffer's own URI goes first because a client may spell the same path differently from
// PathUri. TextOf adds entries with an empty uri for files read from disk, so finding an entry is
// not enough.
std::string FileUri(const Analysis& a, const std::string& inFolder) {
    auto t = a.texts.find(inFolder);
    if (t != a.texts.end() && !t->second.uri.empty()) return t->second.uri;
    return PathUri(a.folder + "/" + inFolder);
}

// Reads a file at its first use and keeps the index in a.texts, so one analysis maps its places
// through the same bytes even if the file changes meanwhile. The lookup adds an entry when there
// is none, which is why a is not const; the map's other entries stay where they are, so references
// returned earlier still hold.
const LineIndex& TextOf(Analysis& a, const std::string& inFolder) {
    CheckedText& t = a.texts[inFolder];
    if (t.index == nullptr) {
        t.index = std::make_shared<LineIndex>(ReadFile(a.folder + "/" + inFolder));
    }
    return *t.index;
}

json RangeOf(const LineIndex& text, int line, int column, Encoding e) {
    if (line <= 0) return {{"start", ToJson({0, 0})}, {"end", ToJson({0, 0})}};
    const size_t start = text.CheckerOffset(line, column > 0 ? column : 1);
    size_t end = column > 0 ? text.NextCharacter(start) : text.CheckerOffset(line, 1 << 30);
    // Keeps a place at the end of a line from taking in the line break.
    end = std::min(end, text.LineEnd(start));
    return {{"start", ToJson(text.At(start, e))}, {"end", ToJson(text.At(end, e))}};
}

json DiagnosticOf(Analysis& a, const Finding& f, Encoding e) {
    static const LineIndex none("");
    const LineIndex& text = f.line > 0 ? TextOf(a, f.file) : none;
    const std::string uri = FileUri(a, f.file);
    json d = {{"range", RangeOf(text, f.line, f.column, e)},
              {"severity", LspSeverity(f.severity)},
              {"code", CodeName(f.code)},
              {"source", "stage-check"},
              {"message", f.message},
              {"data", {{"file", f.file}, {"line", f.line}, {"column", f.column}}}};
    json related = json::array();
    for (int line : f.lines) {
        // The finding's own line is the diagnostic's range already.
        if (line != f.line) related.push_back({{"location", Location(uri, RangeOf(text, line, 0, e))},
                                               {"message", "line " + std::to_string(line)}});
    }
    if (f.line > 0 && f.file.rfind("Scripts/", 0) == 0) {
        // The step on the finding's line, as the program's parser reads it.
        const size_t from = text.CheckerOffset(f.line, 1);
        const size_t to = text.CheckerOffset(f.line, 1 << 30);
        const std::string raw = text.Text().substr(from, to - from);
        int32_t code = 0, operand = 0;
        ParseLine(raw.data(), static_cast<int>(raw.size()), &code, &operand);
        // Only a set (100 + register) names its frame outright; an add or subtract depends on a
        // value the line does not hold.
        if (code == 100 + reg::frame && FramePath(operand) != nullptr) {
            related.push_back({{"location", Location(FileUri(a, FramePath(operand)), RangeOf(text, 0, 0, e))},
                               {"message", std::string("frame ") + std::to_string(operand) + ": " + FramePath(operand)}});
        }
        if (code == 100 + reg::step && operand >= -1 && operand + 1 < SCRIPT_STEPS) {
            related.push_back({{"location", Location(uri, RangeOf(text, operand + 2, 0, e))},
                               {"message", "the jump lands on line " + std::to_string(operand + 2)}});
        }
    }
    if (!related.empty()) d["relatedInformation"] = related;
    // Column 0 marks a finding without a mend, and its data then has no such key.
    if (f.mend.column > 0) {
        d["data"]["mend"] = {{"column", f.mend.column}, {"length", f.mend.length}, {"text", f.mend.text},
                             {"title", f.mend.title}};
    }
    return d;
}

namespace {

// The first line of the scripts (in the program's loading order) whose step sets frame to slot:
// its file and line (from 1), or line 0.
std::pair<std::string, int> FirstUse(Analysis& a, int slot) {
    for (const ScriptFile& s : SCRIPT_FILES) {
        const LineIndex& text = TextOf(a, s.path);
        for (int line = 1; line <= SCRIPT_STEPS; ++line) {
            const size_t from = text.CheckerOffset(line, 1);
            if (from >= text.Text().size()) break;
            const size_t to = text.CheckerOffset(line, 1 << 30);
            const std::string raw = text.Text().substr(from, to - from);
            int32_t code = 0, operand = 0;
            ParseLine(raw.data(), static_cast<int>(raw.size()), &code, &operand);
            if (code == 100 + reg::frame && operand == slot) return {s.path, line};
        }
    }
    return {"", 0};
}

}  // namespace

// Only a file that gets a diagnostic has a key. TextOf may add to a.texts on the way, but
// a.result.findings is left alone, so the loop over it stays valid.
std::map<std::string, json> DiagnosticsByFile(Analysis& a, Encoding e) {
    std::map<std::string, json> files;
    auto add = [&](const std::string& file, json d) {
        json& list = files[file];
        if (list.is_null()) list = json::array();
        list.push_back(std::move(d));
    };
    for (const Finding& f : a.result.findings) {
        add(f.file, DiagnosticOf(a, f, e));
        // A finding about a frame file shows on the first script line that draws it too, where
        // the writer is looking; its data names the file it is about.
        const int slot = FrameSlot(f.file);
        // A slot of 0 or less is taken as no frame file, and a finding with a line of its own has
        // its place already.
        if (slot <= 0 || f.line != 0) continue;
        const std::pair<std::string, int> use = FirstUse(a, slot);
        const std::string& script = use.first;
        const int line = use.second;
        if (line == 0) continue;
        // The checker's own finding on that line says it already (a frame that did not load).
        const bool said = std::any_of(a.result.findings.begin(), a.result.findings.end(), [&](const Finding& g) {
            // Code and message are not compared. An error is still copied to a line that has only
            // a warning.
            return g.file == script && g.line == line && g.severity == f.severity;
        });
        if (said) continue;
        const LineIndex& text = TextOf(a, script);
        json d = {{"range", RangeOf(text, line, 0, e)},
                  {"severity", LspSeverity(f.severity)},
                  {"code", CodeName(f.code)},
                  {"source", "stage-check"},
                  {"message", f.file + ": " + f.message},
                  {"relatedInformation", json::array({{{"location", Location(FileUri(a, f.file), RangeOf(text, 0, 0, e))},
                                                       {"message", f.file}}})},
                  {"data", {{"file", f.file}, {"line", f.line}, {"column", f.column}, {"shownAt", script}}}};
        add(script, std::move(d));
    }
    return files;
}
