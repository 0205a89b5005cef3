// Label text through stb_truetype: one glyph bitmap at a time, blended onto the picture.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "tools/frames/label_font.h"

#include <cmath>

namespace {

// The code points of UTF-8 text; a broken sequence gives '?'.
std::vector<int> CodePoints(const std::string& s) {
    // Each pass of the loop uses up at least one byte, so it ends on broken text too, and empty
    // text gives an empty list.
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n counts the continuation bytes that the lead byte promises. A stray continuation byte
        // such as 0x80, or a byte from 0xf8 up, gives -1 and so becomes '?'.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        int cp = n == 0 ? c : n == 1 ? c & 0x1f : n == 2 ? c & 0x0f : c & 0x07;
        // The whole sequence must lie inside s before its later bytes are read, so text cut off in
        // mid-character gives '?' for the broken part.
        bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size() + (n == 0 ? 1 : 0);
        for (int k = 1; ok && k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            // A continuation byte has 10 as its top bits and adds six bits: C3 A9 starts as 3 and
            // becomes (3 << 6) | 0x29 = 0xE9.
            ok = (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3f);
        }
        out.push_back(ok ? cp : '?');
        // After a broken sequence only one byte is skipped, so a good character right behind it is
        // still read.
        i += ok ? static_cast<size_t>(n) + 1 : 1;
    }
    return out;
}

}  // namespace

const char* LabelFontPath() { return STAGE_LABEL_FONT; }

bool LabelFont::Load(const std::string& path, float pixelHeight, std::string& why) {
    if (!ReadWholeFile(path, file_, why)) {
        why = path + ": " + why + " (the labels' font comes with Debian's fonts-dejavu-core)";
        return false;
    }
    info_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    // stb_truetype keeps a pointer into file_ rather than a copy, so file_ must stay unchanged for
    // as long as info_ is used.
    if (file_.empty() || !stbtt_InitFont(info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0))) {
        why = path + ": is not a TrueType font";
        return false;
    }
    scale_ = stbtt_ScaleForPixelHeight(info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    ascent_ = static_cast<int>(std::lround(ascent * scale_));
    // Descent is negative below the baseline, so subtracting it adds height: 1900, -500 and a gap
    // of 0 at a scale of 0.01 give 24.
    lineHeight_ = static_cast<int>(std::lround((ascent - descent + gap) * scale_));
    return true;
}

int LabelFont::Width(const std::string& text) const {
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    float w = 0;
    for (int cp : CodePoints(text)) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
        // The same unrounded advances, without kerning, move the pen in Draw, so the two must
        // change together.
        w += advance * scale_;
    }
    return static_cast<int>(std::ceil(w));
}

void LabelFont::Draw(Picture& pic, int x, int top, const std::string& text, Rgb8 colour) const {
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    float pen = static_cast<float>(x);
    for (int cp : CodePoints(text)) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* glyph = stbtt_GetCodepointBitmap(info, scale_, scale_, cp, &w, &h, &xoff, &yoff);
        // Only the glyph's position is rounded; pen keeps its fraction, so rounding errors don't
        // add up along the text. yoff counts from the baseline, which lies at top + ascent_.
        const int gx = static_cast<int>(std::lround(pen)) + xoff, gy = top + ascent_ + yoff;
        // A character without a bitmap, such as a blank, skips the blending but still moves the
        // pen below.
        for (int j = 0; glyph != nullptr && j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const int px = gx + i, py = gy + j;
                if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) continue;
                const unsigned cover = glyph[j * w + i];
                uint8_t* p = pic.At(px, py);
                // Adding 127 rounds to nearest: black at cover 128 over 255 gives (255 * 127 +
                // 127) / 255 = 127. The picture's alpha byte stays as it was.
                p[0] = static_cast<uint8_t>((colour.r * cover + p[0] * (255 - cover) + 127) / 255);
                p[1] = static_cast<uint8_t>((colour.g * cover + p[1] * (255 - cover) + 127) / 255);
                p[2] = static_cast<uint8_t>((colour.b * cover + p[2] * (255 - cover) + 127) / 255);
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
        pen += advance * scale_;
    }
}

std::vector<std::string> LabelFont::Wrap(const std::string& text, int width) const {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        // An empty line takes its first word whatever the width, so no empty line is pushed.
        if (Width(joined) <= width || line.empty()) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to flush it. Text that is empty or all blanks gives no
    // lines.
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}
