// Byte offsets to editor positions and back, over well-formed and broken UTF-8 alike: a byte
// that starts no sequence is one UTF-16 unit, the U+FFFD an editor shows for it.
#include "tools/lsp/positions.h"

#include "tools/lib/check/utf8.h"

#include <algorithm>

namespace {

// Units one character takes: UTF-16 units or bytes.
int64_t Units(size_t length, Encoding e) {
    if (e == Encoding::Utf8) return static_cast<int64_t>(length == 0 ? 1 : length);
    // A four-byte sequence lies beyond U+FFFF and takes a surrogate pair in UTF-16, hence 2;
    // shorter ones, and the length 0 of a broken byte, count as 1.
    return length == 4 ? 2 : 1;
}

}  // namespace

LineIndex::LineIndex(std::string text) : text_(std::move(text)) {
    // Both tables open with 0, so an empty text still has one line and the upper_bound lookups
    // below find at least one start.
    starts_.push_back(0);
    lfStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == '\n') {
            starts_.push_back(i + 1);
            lfStarts_.push_back(i + 1);
        } else if (c == '\r' && !(i + 1 < text_.size() && text_[i + 1] == '\n')) {
            // A lone CR starts an LSP line but no checker line: "a\rb\r\nc" gives starts_ 0, 2, 5
            // and lfStarts_ 0, 5.
            starts_.push_back(i + 1);
        }
    }
}

size_t LineIndex::LineEnd(size_t offset) const {
    size_t end = offset;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    return end;
}

size_t LineIndex::Offset(Position p, Encoding e) const {
    if (p.line < 0) return 0;
    if (static_cast<size_t>(p.line) >= starts_.size()) return text_.size();
    size_t at = starts_[static_cast<size_t>(p.line)];
    const size_t end = LineEnd(at);
    int64_t left = p.character;
    // With "éa" (é is two bytes) and character 1, UTF-16 spends one unit and lands on byte 2;
    // UTF-8 needs two units for é, so it stops at byte 0.
    while (at < end && left > 0) {
        const size_t n = Utf8SequenceLength(text_, at);
        const int64_t u = Units(n, e);
        if (u > left) break;  // inside the character: its first byte
        left -= u;
        at += n == 0 ? 1 : n;
    }
    return std::min(at, end);
}

Position LineIndex::At(size_t offset, Encoding e) const {
    offset = std::min(offset, text_.size());
    const size_t line = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    size_t at = starts_[line];
    int64_t units = 0;
    while (at < offset) {
        const size_t n = Utf8SequenceLength(text_, at);
        const size_t step = n == 0 ? 1 : n;
        if (at + step > offset) break;
        units += Units(n, e);
        at += step;
    }
    return {static_cast<int64_t>(line), units};
}

size_t LineIndex::CheckerOffset(int line, int column) const {
    if (line < 1) return 0;
    if (static_cast<size_t>(line) > lfStarts_.size()) return text_.size();
    const size_t start = lfStarts_[static_cast<size_t>(line) - 1];
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    // The CR is left out when an LF follows it: in "ab\r\n" end goes from 3 to 2. A CR that ends
    // the text stays part of the line.
    if (end > start && text_[end - 1] == '\r' && end < text_.size()) --end;
    const size_t want = start + static_cast<size_t>(std::max(column, 1) - 1);
    return std::min(want, end);
}

int LineIndex::CheckerLine(size_t offset) const {
    // No one is subtracted here, unlike in At, because the checker counts its lines from 1.
    return static_cast<int>(std::upper_bound(lfStarts_.begin(), lfStarts_.end(), offset) - lfStarts_.begin());
}

size_t LineIndex::NextCharacter(size_t offset) const {
    if (offset >= text_.size()) return text_.size();
    const size_t n = Utf8SequenceLength(text_, offset);
    return offset + (n == 0 ? 1 : n);
}

void ApplyChange(std::string& text, Position from, Position to, const std::string& with, Encoding e) {
    LineIndex index(text);
    size_t a = index.Offset(from, e), b = index.Offset(to, e);
    // A range given back to front is turned round, so the length b - a cannot wrap below zero.
    if (b < a) std::swap(a, b);
    text.replace(a, b - a, with);
}
