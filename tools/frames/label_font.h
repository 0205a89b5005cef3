// Text for the contact sheet's labels: DejaVu Sans (Debian's fonts-dejavu-core) rendered with
// stb_truetype onto a picture.
#ifndef STAGE_TOOLS_FRAMES_LABEL_FONT_H
#define STAGE_TOOLS_FRAMES_LABEL_FONT_H

#include <string>
#include <vector>

#include "tools/frames/picture.h"

struct Rgb8 {
    uint8_t r, g, b;
};

class LabelFont {
  public:
    // Loads the font file; false with why set when it cannot be had.
    bool Load(const std::string& path, float pixelHeight, std::string& why);
    // Width in pixels of UTF-8 text.
    int Width(const std::string& text) const;
    int LineHeight() const { return lineHeight_; }
    // Draws text with its top-left corner at (x, top), blending by coverage, clipped to the picture.
    void Draw(Picture& pic, int x, int top, const std::string& text, Rgb8 colour) const;
    // text broken at blanks into lines no wider than width (a longer word is cut).
    std::vector<std::string> Wrap(const std::string& text, int width) const;

  private:
    std::vector<unsigned char> file_;
    std::vector<unsigned char> info_;   // an stbtt_fontinfo, kept opaque here
    float scale_ = 0;
    int ascent_ = 0;
    int lineHeight_ = 0;
};

// Where the label font is looked for: the path CMake found, at build time.
const char* LabelFontPath();

#endif
