// One check of a run folder as the server keeps it: the checker's result, the texts it read the
// scripts from, and the checker's findings as LSP diagnostics, file by file.
#ifndef STAGE_TOOLS_LSP_ANALYSIS_H
#define STAGE_TOOLS_LSP_ANALYSIS_H

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/lib/check/check.h"
#include "tools/lsp/positions.h"

// A finding's code in JSON is its stable identifier ("space-after-comma"), never the enum's number.
inline void to_json(nlohmann::json& j, FindingCode code) { j = CodeName(code); }

// A file of the folder as the check saw it: an open buffer (uri as the client names it, its
// version) or the file on disk.
struct CheckedText {
    std::string uri;
    int64_t version = -1;     // -1: read from disk
    std::shared_ptr<const LineIndex> index;
};

struct Analysis {
    std::string folder;
    CheckResult result;
    std::map<std::string, CheckedText> texts;   // by path in the folder, for the files findings name
};

// The URI of a path in the folder, the open buffer's own when there is one.
std::string FileUri(const Analysis& a, const std::string& inFolder);
// The text a finding's place is mapped through: the buffer checked, or the file read from disk.
const LineIndex& TextOf(Analysis& a, const std::string& inFolder);

// The range of the checker's place (line and column from 1, 0 for the whole file or line).
nlohmann::json RangeOf(const LineIndex& text, int line, int column, Encoding e);
// The LSP diagnostic of a finding: code, severity, range, the checker's place in data, related
// places (the lines of a loop, the frame file a step draws, where a jump lands).
nlohmann::json DiagnosticOf(Analysis& a, const Finding& f, Encoding e);
// Every file with findings, with its diagnostics, in the checker's order; a finding about a
// frame file shows on the first script line that draws that frame as well (data.shownAt).
std::map<std::string, nlohmann::json> DiagnosticsByFile(Analysis& a, Encoding e);

#endif
