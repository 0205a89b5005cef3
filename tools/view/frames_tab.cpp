// The Frames tab, drawn from the program's own texture table: a reload's new frames show at once.
#include "tools/view/frames_tab.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "actors/actors.h"
#include "gfx/frames.h"
#include "tools/lib/check/output.h"

namespace {

// Draws a grid of frame slots with thumbnails, and above it the script lines that set the selected
// slot. FramesTab draws the selection's details first and then calls Cell for each slot; a click
// there goes through Select, so the details follow on the next draw. LinesSetting searches the
// loaded scripts anew each time, and RefusedReason looks in the last folder check, so neither
// keeps a copy that could go stale. The selection and the focused script line are kept in the
// Viewer.
const float kThumb = 64;
const float kCellWidth = 140;
const ImVec4 kRefusedColour(1.0f, 0.45f, 0.4f, 1.0f);
// The step that sets a frame: operation 1 (set) on the frame register.
const int32_t kSetFrame = 100 + reg::frame;

// The checker's reason for refusing a frame file, "" when it has none.
std::string RefusedReason(const Viewer& v, const char* path) {
    for (const Finding& f : v.check.findings) {
        if (f.severity == Severity::Error && f.line == 0 && f.file == path) return f.message;
    }
    return "";
}

// "FILE:LINE" of every step of the scripts loaded that sets the frame to slot.
std::vector<std::pair<std::string, int>> LinesSetting(int slot) {
    std::vector<std::pair<std::string, int>> lines;
    for (const ScriptFile& f : SCRIPT_FILES) {
        const Script& s = CurrentScripts().OSC[f.slot];
        for (int step = 0; step < SCRIPT_STEPS; ++step) {
            if (s.codes[step] == kSetFrame && s.operands[step] == slot) lines.push_back({f.path, step + 1});
        }
    }
    return lines;
}

void Select(Viewer& v, int slot) {
    v.frameSelected = slot;
    std::vector<std::pair<std::string, int>> lines = LinesSetting(slot);
    // A slot no script sets is still selected, but the focused line stays where it was.
    if (!lines.empty()) {
        v.focusFile = lines.front().first;
        v.focusLine = lines.front().second;
    }
}

void Cell(Viewer& v, int slot) {
    const char* path = FramePath(slot);
    const TextureImage& t = CurrentFrames().textures[slot];
    const std::string reason = RefusedReason(v, path);
    ImGui::BeginGroup();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    char id[16];
    std::snprintf(id, sizeof id, "##frame%d", slot);
    // The label is only an ID, as ImGui hides what follows ##; the picture is painted over this
    // empty area.
    if (ImGui::Selectable(id, v.frameSelected == slot, 0, ImVec2(kCellWidth - 8, kThumb))) Select(v, slot);
    // Slots count from 1 and index this directly, so thumbs needs room for FRAME_SLOTS itself. The
    // place is in screen coordinates and is refreshed at each draw.
    float* rect = v.thumbs[slot];
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = kCellWidth - 8;
    rect[3] = kThumb;
    if (t.texId != 0 && t.width > 0 && t.height > 0) {
        // The texture's first row is the picture's bottom one, as the program draws it.
        const float scale = kThumb / static_cast<float>(std::max(t.width, t.height));
        // The longer side fills the thumbnail: 640 by 480 is scaled by 0.1 to 64 by 48.
        const ImVec2 size(t.width * scale, t.height * scale);
        // The draw list does not move the cursor, so the text below still lands under the
        // selectable.
        ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.texId)),
                                             at, ImVec2(at.x + size.x, at.y + size.y), ImVec2(0, 1), ImVec2(1, 0));
    }
    const char* name = path == nullptr ? "" : strrchr(path, '/') == nullptr ? path : strrchr(path, '/') + 1;
    ImGui::Text("%d  %s", slot, name);
    if (t.texId != 0) {
        ImGui::Text("%d \u00d7 %d, %u-bit", t.width, t.height, t.bpp);
    } else {
        ImGui::TextColored(kRefusedColour, "refused");
    }
    // Closing the group makes it the last item, so the hover test covers the picture and both text
    // lines.
    ImGui::EndGroup();
    if (!reason.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", reason.c_str());
}

}  // namespace

void FramesTab(Viewer& v) {
    ImGui::BeginChild("frames");
    // At least one column, since the count divides below; a width of 500 gives 3.
    const int columns = std::max(1, static_cast<int>(ImGui::GetContentRegionAvail().x / kCellWidth));
    if (v.frameSelected >= 1 && v.frameSelected <= FRAME_SLOTS) {
        const int slot = v.frameSelected;
        std::vector<std::pair<std::string, int>> lines = LinesSetting(slot);
        ImGui::TextWrapped("slot %d (%s) is set by %zu line%s:", slot, FramePath(slot), lines.size(),
                           lines.size() == 1 ? "" : "s");
        for (size_t i = 0; i < lines.size(); ++i) {
            // The index after ## keeps the button IDs apart even if two labels read the same.
            std::string label = lines[i].first + ":" + std::to_string(lines[i].second) + "##set" + std::to_string(i);
            ImGui::SameLine();
            if (ImGui::SmallButton(label.c_str())) {
                v.focusFile = lines[i].first;
                v.focusLine = lines[i].second;
            }
        }
        const std::string reason = RefusedReason(v, FramePath(slot));
        if (!reason.empty()) ImGui::TextColored(kRefusedColour, "%s", reason.c_str());
    }
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        // With 3 columns, slot 4 starts a new row and slot 5 sits beside it at 140.
        if ((slot - 1) % columns != 0) ImGui::SameLine(((slot - 1) % columns) * kCellWidth);
        Cell(v, slot);
    }
    // ImGui wants this call whatever BeginChild returned.
    ImGui::EndChild();
}
