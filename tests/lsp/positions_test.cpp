// Positions as the editor counts them against the byte the checker means: a table of lines with
// non-ASCII text, CR LF, a lone CR, a BOM, tabs and bytes that are not UTF-8, in both encodings.
#include <gtest/gtest.h>

#include "tools/lsp/positions.h"

namespace {

// Takes each place from the checker's line and column to a byte offset, from there to the editor's
// position in both encodings, and back again. The way back must give the same offset, also where
// the checker's place was clamped.
TEST(Positions, EachCheckerPlaceIsTheEditorsPlace) {
    const struct {
        const char* what;
        std::string text;
        int line, column;         // the checker's place
        Position utf16, utf8;     // the editor's
    } cases[] = {
        {"ASCII", "105,0\n102,O\n", 2, 5, {1, 4}, {1, 4}},
        {"after a two-byte letter", "102,1 é\n1O2,2\n", 2, 2, {1, 1}, {1, 1}},
        {"after é on the same line", "é1O2,2\n", 1, 4, {0, 2}, {0, 3}},
        {"after an emoji: a surrogate pair", "\xF0\x9F\x98\x80O,1\n", 1, 5, {0, 2}, {0, 4}},
        {"CR LF line ends", "105,0\r\n102,O\r\n", 2, 5, {1, 4}, {1, 4}},
        {"a lone CR is a line end to the editor", "105,0\r102,O\n", 1, 11, {1, 4}, {1, 4}},
        {"a lone CR then a line", "1\r2\r3,O\n4\n", 2, 1, {3, 0}, {3, 0}},
        {"a BOM", "\xEF\xBB\xBF" "1O2,1\n", 1, 5, {0, 2}, {0, 4}},
        {"tabs are one unit", "\t1O2,1\n", 1, 3, {0, 2}, {0, 2}},
        {"a byte that is not UTF-8", "\xff\xfe" "1O2,1\n", 1, 4, {0, 3}, {0, 3}},
        {"a cut sequence", "\xE2\x82" "1O,1\n", 1, 4, {0, 3}, {0, 3}},
        {"a column past the line's end", "12\n", 1, 40, {0, 2}, {0, 2}},
        {"a line past the end", "12\n", 5, 1, {1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineIndex index(c.text);
        const size_t offset = index.CheckerOffset(c.line, c.column);
        EXPECT_EQ(index.At(offset, Encoding::Utf16), c.utf16);
        EXPECT_EQ(index.At(offset, Encoding::Utf8), c.utf8);
        EXPECT_EQ(index.Offset(c.utf16, Encoding::Utf16), offset);
        EXPECT_EQ(index.Offset(c.utf8, Encoding::Utf8), offset);
    }
}

TEST(Positions, TheCheckersLineOfAnOffsetCountsOnlyLineFeeds) {
    LineIndex index("a\rb\r\nc\nd");
    EXPECT_EQ(index.CheckerLine(0), 1);
    EXPECT_EQ(index.CheckerLine(2), 1) << "after the lone CR";
    // Offset 6 is the line feed after c, which still belongs to the line it ends; offset 8 is the
    // end of the text.
    EXPECT_EQ(index.CheckerLine(6), 2);
    EXPECT_EQ(index.CheckerLine(8), 3);
}

TEST(Positions, EditorPositionsInsideACharacterOrPastTheLineAreClamped) {
    // By bytes: a at 0, the emoji at 1 to 4, b at 5, CR LF at 6 and 7, c at 8, and the end at 10.
    // The emoji takes two UTF-16 units, so character 3 is b.
    LineIndex index("a\xF0\x9F\x98\x80" "b\r\nc\n");
    EXPECT_EQ(index.Offset({0, 2}, Encoding::Utf16), 1u) << "inside the surrogate pair: the character's start";
    EXPECT_EQ(index.Offset({0, 3}, Encoding::Utf16), 5u);
    EXPECT_EQ(index.Offset({0, 99}, Encoding::Utf16), 6u) << "before the CR LF";
    EXPECT_EQ(index.Offset({9, 0}, Encoding::Utf16), 10u) << "past the last line: the end";
    EXPECT_EQ(index.Offset({-1, 0}, Encoding::Utf16), 0u);
}

TEST(Positions, IncrementalChangesApplyInEitherEncoding) {
    std::string text = "é1O2,1\r\n102,3\n";
    ApplyChange(text, {0, 2}, {0, 3}, "0", Encoding::Utf16);
    EXPECT_EQ(text, "é102,1\r\n102,3\n");
    // Each change applies to the result of the one before. In UTF-8 units é counts 2, so character
    // 7 is the CR, and removing up to the next line's start joins the two lines.
    ApplyChange(text, {0, 7}, {1, 0}, "", Encoding::Utf8);
    EXPECT_EQ(text, "é102,1102,3\n");
    ApplyChange(text, {1, 0}, {1, 0}, "115,0\n", Encoding::Utf16);
    EXPECT_EQ(text, "é102,1102,3\n115,0\n");
}

}  // namespace
