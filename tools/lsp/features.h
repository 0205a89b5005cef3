// What the server says about a script line: hover, definition, completion and quick fixes, all
// in the checker's words and from the program's own parser.
#ifndef STAGE_TOOLS_LSP_FEATURES_H
#define STAGE_TOOLS_LSP_FEATURES_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/lsp/analysis.h"
#include "tools/lsp/positions.h"

// An open script: its text, its folder and path in it.
struct ScriptView {
    const LineIndex& text;
    std::string uri;
    std::string folder;
    std::string inFolder;
    Encoding encoding;
    const std::vector<bool>* framesLoaded;   // from the last check, or null before one
};

// An LSP position from a message: its line and character, whole numbers (otherwise the
// request's params are invalid).
Position PositionOf(const nlohmann::json& p);

nlohmann::json Hover(const ScriptView& v, Position p);
nlohmann::json Definition(const ScriptView& v, Position p);
nlohmann::json Completion(const ScriptView& v, Position p);
// The checker's mends of the findings on lines within range, as quick fixes.
nlohmann::json CodeActions(const ScriptView& v, const nlohmann::json& range, const Analysis* a);

#endif
