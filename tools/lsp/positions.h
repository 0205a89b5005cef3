// Places in a text as the editor counts them and as the checker does: LSP lines end at LF,
// CR LF or a lone CR, columns count UTF-16 units or UTF-8 bytes; the checker's lines end at LF
// only and its columns count bytes. Both meet at the byte offset.
#ifndef STAGE_TOOLS_LSP_POSITIONS_H
#define STAGE_TOOLS_LSP_POSITIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Encoding { Utf16, Utf8 };

struct Position {
    int64_t line = 0;
    int64_t character = 0;
    bool operator==(const Position& o) const { return line == o.line && character == o.character; }
};

// The lines of one text, for both ways of counting.
class LineIndex {
public:
    explicit LineIndex(std::string text);
    // The byte offset of an editor's position: past the end of a line is its end, past the last
    // line the end of the text, inside a character its first byte.
    size_t Offset(Position p, Encoding e) const;
    Position At(size_t offset, Encoding e) const;
    // The byte offset of the checker's line (from 1) and column (from 1; 0 is the line's start),
    // no further than that line's end.
    size_t CheckerOffset(int line, int column) const;
    // The checker's line (from 1) holding offset.
    int CheckerLine(size_t offset) const;
    // Where the character at offset ends (one past a well-formed UTF-8 sequence, or one byte).
    size_t NextCharacter(size_t offset) const;
    // The end of the LSP line holding offset, before its line end.
    size_t LineEnd(size_t offset) const;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::vector<size_t> starts_;     // LSP lines
    std::vector<size_t> lfStarts_;   // the checker's lines
};


// An incremental change: the text between two positions becomes with.
void ApplyChange(std::string& text, Position from, Position to, const std::string& with, Encoding e);

#endif
