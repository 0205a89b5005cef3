// Loading DejaVu for the panels, with the glyph ranges the viewer's texts need.
#include "tools/view/fonts.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <sys/stat.h>

namespace {

// Loads a proportional and a monospaced font into ImGui's atlas and reports which printed signs
// lack a glyph. LoadFonts has to run first, with an ImGui context current: it sets the listing
// font that ListingFont returns and adds the main font that MissingSigns inspects.
const char kFontDir[] = "/usr/share/fonts/truetype/dejavu/";
const char kSansFile[] = "DejaVuSans.ttf";
const char kMonoFile[] = "DejaVuSansMono.ttf";
const float kFontPixels = 15.0f;

ImFont* listing = nullptr;
// Outlives LoadFonts because the atlas keeps the pointer to the ranges, not a copy, and reads them
// when it is built.
ImVector<ImWchar> ranges;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    builder.AddText(kPrintedSigns);
    builder.BuildRanges(&ranges);
    const std::string sans = std::string(kFontDir) + kSansFile;
    const std::string mono = std::string(kFontDir) + kMonoFile;
    // Added before the monospaced font, so it becomes Fonts[0], which ImGui uses by default and
    // MissingSigns looks at.
    ImFont* main = Exists(sans) ? io.Fonts->AddFontFromFileTTF(sans.c_str(), kFontPixels, nullptr, ranges.Data)
                                : nullptr;
    if (main == nullptr) {
        io.Fonts->AddFontDefault();
        listing = nullptr;
        return "";
    }
    listing = Exists(mono) ? io.Fonts->AddFontFromFileTTF(mono.c_str(), kFontPixels, nullptr, ranges.Data)
                           : nullptr;
    return kSansFile;
}

ImFont* ListingFont() { return listing != nullptr ? listing : ImGui::GetFont(); }

std::string MissingSigns() {
    ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    std::string missing;
    const char* p = kPrintedSigns;
    while (*p != 0) {
        unsigned int c = 0;
        int n = ImTextCharFromUtf8(&c, p, nullptr);
        if (n <= 0) break;
        // Plain FindGlyph would return the fallback glyph, and no sign would ever count as
        // missing.
        if (font == nullptr || font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) {
            missing.append(p, static_cast<size_t>(n));
        }
        p += n;
    }
    return missing;
}
