// The dope sheet's frames, found by replaying the ticks not yet known (the session's own replay
// from its snapshots, which leaves nothing behind), and its strip with a cell per run of a frame.
#include "tools/view/dope_sheet.h"

#include <imgui.h>

#include <cstdio>

#include "actors/actors.h"

namespace {

// Brings v.dope up to the ticks played: what a reload or a cut run changed is found again.
void FollowRun(Viewer& v) {
    Session& s = v.session;
    if (s.replaying) return;
    if (v.dopeLoads != s.loads) {
        v.dope.clear();
        v.dopeLoads = s.loads;
    }
    if (v.dope.size() > s.end) v.dope.resize(s.end);
    if (v.dope.size() >= s.end) return;
    const uint32_t from = static_cast<uint32_t>(v.dope.size()) + 1;
    std::vector<WinObject> ticks[TEMP_OC];
    size_t n = s.end - from + 1;
    for (int c = 0; c < TEMP_OC; ++c) {
        ticks[c] = CharacterTicks(s, c, from, s.end);
        n = std::min(n, ticks[c].size());
    }
    for (size_t i = 0; i < n; ++i) {
        std::array<int32_t, TEMP_OC> frames{};
        for (int c = 0; c < TEMP_OC; ++c) frames[static_cast<size_t>(c)] = ticks[c][i].r[reg::frame];
        v.dope.push_back(frames);
    }
}

}  // namespace

void DopeSheetTab(Viewer& v, PanelRequests& req) {
    FollowRun(v);
    const Session& s = v.session;
    const float rowHeight = ImGui::GetFrameHeight();
    ImGui::BeginChild("dope", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float labelWidth = ImGui::CalcTextSize("character 0  ").x;
    for (int c = 0; c < TEMP_OC; ++c) {
        ImGui::AlignTextToFramePadding();
        ImGui::Text("character %d", c);
        ImGui::SameLine(labelWidth);
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        if (c == 0) {
            v.dopeCell[0] = origin.x;
            v.dopeCell[1] = origin.y;
            v.dopeCell[2] = kDopeTickWidth;
            v.dopeCell[3] = rowHeight;
        }
        // One cell a run of ticks showing the same frame (tick t at t - 1 widths from the start).
        for (size_t t = 0; t < v.dope.size();) {
            size_t u = t;
            const int32_t frame = v.dope[t][static_cast<size_t>(c)];
            while (u + 1 < v.dope.size() && v.dope[u + 1][static_cast<size_t>(c)] == frame) ++u;
            const ImVec2 a(origin.x + static_cast<float>(t) * kDopeTickWidth, origin.y);
            const ImVec2 b(origin.x + static_cast<float>(u + 1) * kDopeTickWidth - 1, origin.y + rowHeight);
            const float hue = static_cast<float>(frame % 9) / 9.0f;
            draw->AddRectFilled(a, b, ImColor::HSV(hue, 0.45f, 0.55f));
            char label[16];
            std::snprintf(label, sizeof label, "%d", frame);
            if (ImGui::CalcTextSize(label).x + 4 < b.x - a.x)
                draw->AddText(ImVec2(a.x + 2, a.y + ImGui::GetStyle().FramePadding.y), IM_COL32_WHITE, label);
            t = u + 1;
        }
        // The row is one button: the tick under the mouse is the one clicked.
        const float width = std::max(1.0f, static_cast<float>(v.dope.size()) * kDopeTickWidth);
        ImGui::PushID(c);
        if (ImGui::InvisibleButton("row", ImVec2(width, rowHeight))) {
            const float x = ImGui::GetIO().MousePos.x - origin.x;
            const int64_t tick = static_cast<int64_t>(x / kDopeTickWidth) + 1;
            if (tick >= 1 && tick <= static_cast<int64_t>(v.dope.size())) {
                req.seek = true;
                req.seekTo = static_cast<uint32_t>(tick);
            }
        }
        ImGui::PopID();
        if (s.tick >= 1) {
            const float x = origin.x + (static_cast<float>(s.tick) - 0.5f) * kDopeTickWidth;
            draw->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + rowHeight), IM_COL32(255, 220, 80, 255), 2);
        }
    }
    ImGui::EndChild();
}
