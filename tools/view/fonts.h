// The panels' fonts: DejaVu Sans (and Sans Mono for script listings) from Debian's fonts-dejavu,
// with the glyphs the viewer prints.
#ifndef STAGE_TOOLS_VIEW_FONTS_H
#define STAGE_TOOLS_VIEW_FONTS_H

#include <string>

struct ImFont;

// The signs the panels print beyond ASCII, as UTF-8: en dash, times, arrows, ellipsis.
const char kPrintedSigns[] = "\u2013\u00d7\u2190\u2192\u2026";

// Loads the fonts into the current ImGui context; without the font files, ImGui's own font
// stands in (it lacks the signs). Returns the file loaded, or "" for the stand-in.
std::string LoadFonts();
// The font for script listings (the main font when there is no monospaced one).
ImFont* ListingFont();
// The signs of kPrintedSigns the main font has no glyph for, as UTF-8 ("" when it has them all).
std::string MissingSigns();

#endif
