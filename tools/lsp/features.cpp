// Hover, definition, completion and quick fixes on a script line: the step as the program's
// parser reads it, described by the checker, with the frame files and lines it names.
#include "tools/lsp/features.h"

#include "actors/character.h"
#include "actors/script_text.h"
#include "gfx/frames.h"
#include "tools/lib/check/parts.h"
#include "tools/lsp/jsonrpc.h"
#include "tools/lsp/uris.h"

using nlohmann::json;

namespace {

struct Step {
    int line = 0;                 // the checker's line, from 1
    size_t from = 0, to = 0;      // its bytes, without the line end
    int32_t code = 0, operand = 0;
    bool hasComma = false;
};

// Only the line of p matters: the whole line is parsed, wherever in it the position stands. So
// Hover, Definition and Completion see the same step from each column of a line.
Step LineStep(const ScriptView& v, Position p) {
    Step s;
    const size_t offset = v.text.Offset(p, v.encoding);
    s.line = v.text.CheckerLine(offset);
    s.from = v.text.CheckerOffset(s.line, 1);
    // Column 1 << 30 stands for the end of the line.
    s.to = v.text.CheckerOffset(s.line, 1 << 30);
    const std::string raw = v.text.Text().substr(s.from, s.to - s.from);
    s.hasComma = raw.find(',') != std::string::npos;
    ParseLine(raw.data(), static_cast<int>(raw.size()), &s.code, &s.operand);
    return s;
}

// Before the first check there is no list, and each frame counts as loaded, so nothing is called
// missing too early. Once there is a list, a slot past its end counts as not loaded. The loop
// includes FRAME_SLOTS itself because slots are numbered from 1, so the table needs FRAME_SLOTS +
// 1 entries.
FrameSlots FramesOf(const ScriptView& v) {
    FrameSlots f;
    for (int slot = 0; slot <= FRAME_SLOTS; ++slot) {
        f.loaded[slot] = v.framesLoaded == nullptr || (static_cast<size_t>(slot) < v.framesLoaded->size() &&
                                                       (*v.framesLoaded)[static_cast<size_t>(slot)]);
    }
    return f;
}

// The slot is used as an index unchecked, so it must lie in 0..FRAME_SLOTS. Callers pass a slot
// that has a FramePath or one from Completion's own loop.
bool Loads(const ScriptView& v, int slot) { return FramesOf(v).loaded[slot]; }

json Pos(Position p) { return {{"line", p.line}, {"character", p.character}}; }

// An empty range at the start of the line, which puts the cursor there without selecting anything.
json LineRange(const ScriptView& v, int line) {
    const size_t from = v.text.CheckerOffset(line, 1);
    return {{"start", Pos(v.text.At(from, v.encoding))}, {"end", Pos(v.text.At(from, v.encoding))}};
}

// Null for other numbers: Hover tests for it, while Completion asks only for 1 to 3 and uses the
// result directly.
const char* OperationName(int32_t operation) {
    switch (operation) {
    case 1: return "set";
    case 2: return "add";
    case 3: return "subtract";
    default: return nullptr;
    }
}

// An empty string means no script has the slot; callers test for that before building a URI.
std::string ScriptOfSlot(int32_t slot) {
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (f.slot == slot) return f.path;
    }
    return "";
}

}  // namespace

// A missing member makes at() throw a json::exception, which the dispatcher also answers as
// invalid params. A number such as 2.0 is refused, being stored as a float. Negative whole numbers
// pass through here.
Position PositionOf(const json& p) {
    const json& line = p.at("line");
    const json& character = p.at("character");
    if (!line.is_number_integer() || !character.is_number_integer())
        throw rpc::Error(rpc::kInvalidParams, "a position's line and character are whole numbers");
    return {line.get<int64_t>(), character.get<int64_t>()};
}

json Hover(const ScriptView& v, Position p) {
    const Step s = LineStep(v, p);
    // Code 203 splits into operation 2 and register 3.
    const int32_t operation = s.code / 100, n = s.code % 100;
    std::string text = "step " + std::to_string(s.line - 1) + ": code " + std::to_string(s.code) + ", operand " +
                       std::to_string(s.operand);
    // The bound on n keeps RegisterName to registers that exist; a code that fails the test still
    // gets the other paragraphs.
    if (OperationName(operation) != nullptr && n >= 0 && n < REGISTER_COUNT) {
        text += "\n\nop " + std::to_string(operation) + " " + OperationName(operation) + ", register " +
                std::to_string(n) + " " + RegisterName(n) + ", value " + std::to_string(s.operand);
    }
    text += "\n\nThe step " + DescribeStep(s.code, s.operand, FramesOf(v)) + ".";
    if (s.code == 100 + reg::frame && FramePath(s.operand) != nullptr) {
        text += "\n\nframe " + std::to_string(s.operand) + ": " + FramePath(s.operand) +
                (Loads(v, s.operand) ? ", loads" : ", does not load");
    }
    if (s.code == 100 + reg::script && !ScriptOfSlot(s.operand).empty()) {
        text += "\n\nscript " + std::to_string(s.operand) + ": " + ScriptOfSlot(s.operand);
    }
    const size_t from = s.from, to = s.to;
    // The range is the whole line, matching what the text describes, and leaves out the line end.
    return {{"contents", {{"kind", "plaintext"}, {"value", text}}},
            {"range", {{"start", Pos(v.text.At(from, v.encoding))}, {"end", Pos(v.text.At(to, v.encoding))}}}};
}

// Only a set of the frame, script or step register has a target: the frame's file, the script's
// file, or a line of this same script. Anything else answers null, which LSP reads as no
// definition.
json Definition(const ScriptView& v, Position p) {
    const Step s = LineStep(v, p);
    if (s.code == 100 + reg::frame && FramePath(s.operand) != nullptr) {
        return {{"uri", PathUri(v.folder + "/" + FramePath(s.operand))},
                {"range", {{"start", Pos({0, 0})}, {"end", Pos({0, 0})}}}};
    }
    if (s.code == 100 + reg::script && !ScriptOfSlot(s.operand).empty()) {
        // A script that names itself gets the URI the client opened it under, so the client stays
        // in that buffer and does not open the path a second time.
        return {{"uri", ScriptOfSlot(s.operand) == v.inFolder ? v.uri : PathUri(v.folder + "/" + ScriptOfSlot(s.operand))},
                {"range", {{"start", Pos({0, 0})}, {"end", Pos({0, 0})}}}};
    }
    if (s.code == 100 + reg::step && s.operand >= -1 && s.operand + 1 < SCRIPT_STEPS) {
        return {{"uri", v.uri}, {"range", LineRange(v, s.operand + 2)}};
    }
    return nullptr;
}

json Completion(const ScriptView& v, Position p) {
    const Step s = LineStep(v, p);
    const size_t offset = v.text.Offset(p, v.encoding);
    // The text from the line's start to the cursor. The subtraction cannot wrap, since s.from is
    // the start of the line that holds offset.
    const std::string before = v.text.Text().substr(s.from, offset - s.from);
    json items = json::array();
    // Only a comma before the cursor counts, so going back into the code of a finished line offers
    // codes again.
    if (before.find(',') == std::string::npos) {
        // The code: an operation on a register, op x 100 + register.
        for (int32_t op = 1; op <= 3; ++op) {
            for (int32_t n = 0; n < REGISTER_COUNT; ++n) {
                // Operation 2 on register 3 gives "203". The codes have three digits as long as
                // registers stay below 100, so sorting them as text also sorts them as numbers.
                const std::string code = std::to_string(op * 100 + n);
                items.push_back({{"label", code},
                                 {"kind", 14},
                                 {"filterText", code},
                                 {"sortText", code},
                                 {"detail", std::string(OperationName(op)) + " " + RegisterName(n)},
                                 {"documentation", "register " + std::to_string(n) + " " + RegisterName(n) +
                                                       ": the step " + DescribeStep(op * 100 + n, 0, FramesOf(v)) +
                                                       " (with operand 0)"}});
            }
        }
    } else if (s.code % 100 == reg::frame) {
        // The remainder alone chose this branch, so add and subtract get the list as well as set.
        // FramePath must be non-null for each slot from 1 to FRAME_SLOTS, because a std::string is
        // built from it.
        for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
            // The padded sort text puts "09" before "10"; two digits are enough for slots up to
            // 99.
            items.push_back({{"label", std::to_string(slot)},
                             {"kind", 17},
                             {"sortText", (slot < 10 ? "0" : "") + std::to_string(slot)},
                             {"detail", std::string(FramePath(slot)) + (Loads(v, slot) ? "" : " (does not load)")}});
        }
    } else if (s.code % 100 == reg::script) {
        for (const ScriptFile& f : SCRIPT_FILES) {
            items.push_back({{"label", std::to_string(f.slot)}, {"kind", 17}, {"detail", f.path}});
        }
    }
    // The list is complete, so the client can filter it while the user types without asking again.
    // For registers other than frame and script it is empty after the comma.
    return {{"isIncomplete", false}, {"items", items}};
}

// Works from the last analysis and not from the diagnostics the client sends. With no analysis the
// answer is an empty list.
json CodeActions(const ScriptView& v, const json& range, const Analysis* a) {
    json actions = json::array();
    if (a == nullptr) return actions;
    const auto text = a->texts.find(v.inFolder);
    // A mend is offered only against the text it was found in.
    if (text == a->texts.end() || text->second.index == nullptr || text->second.index->Text() != v.text.Text())
        return actions;
    // Only the lines of the range count, both ends included; a cursor anywhere on a line gets the
    // mends for it.
    const int first = v.text.CheckerLine(v.text.Offset(PositionOf(range.at("start")), v.encoding));
    const int last = v.text.CheckerLine(v.text.Offset(PositionOf(range.at("end")), v.encoding));
    for (const Finding& f : a->result.findings) {
        if (f.file != v.inFolder || f.mend.column == 0 || f.line < first || f.line > last) continue;
        const size_t from = v.text.CheckerOffset(f.line, f.mend.column);
        // The end is the column after the mend, but at most length bytes past from, so the edit
        // cannot replace more than that. A length of 0 makes the range empty, and the text is
        // inserted.
        const size_t to = std::min(v.text.CheckerOffset(f.line, f.mend.column + f.mend.length),
                                   from + static_cast<size_t>(f.mend.length));
        const json edit = {{"range", {{"start", Pos(v.text.At(from, v.encoding))}, {"end", Pos(v.text.At(to, v.encoding))}}},
                           {"newText", f.mend.text}};
        // The diagnostic is rebuilt with the range, code and message DiagnosticOf gives it, so
        // that the client can tie the fix to the one it shows.
        actions.push_back({{"title", f.mend.title},
                           {"kind", "quickfix"},
                           {"isPreferred", true},
                           {"diagnostics", json::array({{{"range", RangeOf(v.text, f.line, f.column, v.encoding)},
                                                        {"code", CodeName(f.code)},
                                                        {"message", f.message}}})},
                           {"edit", {{"changes", {{v.uri, json::array({edit})}}}}}});
    }
    return actions;
}
