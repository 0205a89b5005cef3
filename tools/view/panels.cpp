// The panels: Run (tick, time, state, transport, slider, frames), Characters (registers and
// scripts with the next step marked, the clicked line) and Messages (placed log, findings).
#include "tools/view/panels.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "actors/actors.h"
#include "app/window.h"
#include "gfx/frames.h"
#include "input/keys.h"
#include "tools/lib/check/output.h"
#include "tools/view/background.h"
#include "tools/view/dope_sheet.h"
#include "tools/view/fonts.h"
#include "tools/view/frames_tab.h"
#include "tools/view/onion.h"
#include "tools/lib/recording/timeline.h"

namespace {

// The Messages panel's least height: its tabs, a load problem of a few lines and some rows of
// the log. It goes below the Run panel when the window has that room under the scene, else it
// takes the lower part of the column beside the scene, under the Characters panel.
const float kMessagesRoom = 280;
// With a window 900 high this share gives 360 pixels. From 700 down, 0.4 of the height is no more
// than kMessagesRoom, so 280 is used instead.
const float kMessagesShare = 0.4f;
const ImVec4 kNextColour(1.0f, 0.85f, 0.3f, 1.0f);
const ImVec4 kFocusColour(0.4f, 0.9f, 1.0f, 1.0f);
const ImVec4 kErrorColour(1.0f, 0.45f, 0.4f, 1.0f);
// Place sets each panel's position and size on every draw, so a panel the user could drag, resize
// or fold would only work against the layout.
const ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;

// A panel at x, y of w x h, kept inside the window however small it is.
void Place(const Viewer& v, float x, float y, float w, float h) {
    const float width = static_cast<float>(v.width), height = static_cast<float>(v.height);
    // The corner stops one pixel short of the window's edge, so at least one pixel is left for the
    // size below. In a window 800 wide, x = 900 and w = 300 become x = 799 and a width of 1. A
    // window of width 0 still gives x = 0 and a width of 1.
    x = std::max(0.0f, std::min(x, width - 1));
    y = std::max(0.0f, std::min(y, height - 1));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, std::min(w, width - x)), std::max(1.0f, std::min(h, height - y))));
}

// The panel being drawn, on screen, for the status file.
void RememberPanel(float* rect) {
    // Dear ImGui answers for the window now open, so this must be called between a panel's Begin
    // and End, and outside any child window.
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = size.x;
    rect[3] = size.y;
}

// Minutes and seconds at 60 ticks a second, so 3600 ticks make a minute. Tick 3725 is 1 minute and
// 125 ticks, or 2.083 s, and reads "1:02.08"; the width of 5 keeps the leading zero of the
// seconds.
std::string Time(uint32_t tick) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%05.2f", tick / 3600, (tick % 3600) / 60.0);
    return text;
}

// The last item's place on screen (x, y, width, height), for the status file.
void RememberRect(float* rect) {
    // Dear ImGui keeps the rectangle of the last item only, so the call must follow its widget
    // directly, before anything else is drawn.
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 size = ImGui::GetItemRectSize();
    rect[0] = min.x;
    rect[1] = min.y;
    rect[2] = size.x;
    rect[3] = size.y;
}

// The line counts from 1. CharactersPanel is drawn before MessagesPanel, so a click made there
// reaches the "clicked line" tab on the next draw.
void Focus(Viewer& v, const std::string& file, int line) {
    v.focusFile = file;
    v.focusLine = line;
}

float SceneWidth(const Viewer& v) { return static_cast<float>(winX * v.zoom); }
float SceneHeight(const Viewer& v) { return static_cast<float>(winY * v.zoom); }

// True when the height left under the scene and the Run panel is enough for the log. With a scene
// 480 high and a runNeeds of 240, a window of 1000 leaves exactly 280 and the panel goes below; at
// 999 it goes beside. All three panels ask this, so they agree on the layout as long as runNeeds,
// which RunPanel measures, stays the same.
bool MessagesBelow(const Viewer& v) {
    return static_cast<float>(v.height) - SceneHeight(v) - v.runNeeds >= kMessagesRoom;
}
// Beside the scene: the Messages panel's height at the foot of the right-hand column.
float MessagesBesideHeight(const Viewer& v) {
    // CharactersPanel takes this off its own height and MessagesPanel takes it as its height, so
    // both must get it from here to meet at one edge.
    return std::max(kMessagesRoom, kMessagesShare * static_cast<float>(v.height));
}
// When the scene leaves less than kMinPanelWidth, this is wider than the room there is, and Place
// cuts it at the window's edge.
float RightWidth(const Viewer& v) {
    return std::max(kMinPanelWidth, static_cast<float>(v.width) - SceneWidth(v));
}

// Buttons and the tick slider only note a wish in req, which DrawPanels hands back; the session is
// not moved from here. Plain view settings (speed, zoom, onion skin, overlays) are written to v at
// once, while the background goes through req.
void RunPanel(Viewer& v, PanelRequests& req) {
    Session& s = v.session;
    const float below = static_cast<float>(v.height) - SceneHeight(v);
    // With the Messages panel below, this one gets just the height its lines needed when last
    // measured. Otherwise it takes all the room under the scene, and Place trims the minimum
    // height if even that is not there.
    Place(v, 0, SceneHeight(v), SceneWidth(v), MessagesBelow(v) ? v.runNeeds : std::max(kMinPanelHeight, below));
    ImGui::Begin("Run", nullptr, kPanelFlags);
    RememberPanel(v.panelRects[0]);
    const char* state = v.paused ? "paused" : "playing";
    // The later test wins: replaying hides "run ended", which hides paused or playing. An ended
    // run is named only on its last tick, since earlier ticks can still be shown after a seek.
    if (s.runEnded && s.tick == s.end) state = "run ended (Escape): Home starts it again";
    if (s.replaying) state = "reloading: replaying the keys played";
    ImGui::TextWrapped("tick %u of %u   time %s   %s   speed %s", s.tick, s.end, Time(s.tick).c_str(), state,
                       kSpeedNames[v.speed]);
    if (ImGui::Button("Home")) req.home = true;
    ImGui::SameLine();
    if (ImGui::Button("< Back")) req.stepBack = true;
    ImGui::SameLine();
    if (ImGui::Button(v.paused ? "Play" : "Pause")) req.togglePause = true;
    ImGui::SameLine();
    if (ImGui::Button("Step >")) req.stepForward = true;
    for (int i = 0; i < kSpeedCount; ++i) {
        ImGui::SameLine();
        if (ImGui::RadioButton(kSpeedNames[i], v.speed == i)) v.speed = i;
    }
    ImGui::SameLine();
    if (ImGui::Button("Save keys")) req.save = true;
    ImGui::SameLine();
    if (ImGui::Button("Export GIF")) req.exportGif = true;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("zoom");
    // A choice here changes SceneWidth and SceneHeight at once, so the two panels drawn after this
    // one already use the new zoom, while this panel was placed with the old one.
    for (int z = 1; z <= LargestZoom(v); ++z) {
        char name[16];
        std::snprintf(name, sizeof name, "\u00d7%d", z);
        ImGui::SameLine();
        if (ImGui::RadioButton(name, v.zoom == z)) v.zoom = z;
    }
    ImGui::SameLine(0, 24);
    ImGui::Checkbox("onion skin of", &v.onion);
    for (int c = 0; c < TEMP_OC; ++c) {
        char name[16];
        // The part after ## is not shown but counts in the widget's ID, so a button labelled with
        // a bare digit cannot clash with another of the same label.
        std::snprintf(name, sizeof name, "%d##onion%d", c, c);
        ImGui::SameLine();
        if (ImGui::RadioButton(name, v.onionCharacter == c)) v.onionCharacter = c;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70);
    ImGui::SliderInt("##depth", &v.onionDepth, 1, 3, "K %d");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::BeginCombo("##tint", kOnionTint[v.onionTint].name)) {
        for (int t = 0; t < kOnionTints; ++t)
            if (ImGui::Selectable(kOnionTint[t].name, v.onionTint == t)) v.onionTint = t;
        ImGui::EndCombo();
    }
    ImGui::Checkbox("ground lines and origins (G)", &v.overlays);
    ImGui::SameLine(0, 24);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("background (B)");
    for (int b = 0; b < kBackgrounds; ++b) {
        ImGui::SameLine();
        if (ImGui::RadioButton(kBackgroundNames[b], v.background == b)) req.background = b;
    }
    // The slider edits a copy. s.tick stays as it is until the seek asked for in req is carried
    // out.
    int tick = static_cast<int>(s.tick);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::SliderInt("##tick", &tick, 0, static_cast<int>(s.end), "tick %d")) {
        req.seek = true;
        // Dear ImGui lets a slider's value be typed in with Ctrl and a click, and a typed value
        // may lie outside the range. Without the test, -1 would turn into 4294967295 as an
        // unsigned tick.
        req.seekTo = static_cast<uint32_t>(tick < 0 ? 0 : tick);
    }
    RememberRect(v.slider);
    for (int i = 0; i < TEMP_OC; ++i) {
        int32_t slot = s.shown.obj[i].r[reg::frame];
        const char* file = FramePath(slot);
        // The key table as the tick shown left it, after its key release.
        std::string down;
        for (int k : {LeftKey(i), RightKey(i)}) {
            if (CurrentKeys().key[k]) down += " " + KeyName(k);
        }
        ImGui::TextWrapped("character %d shows slot %d: %s   keys down:%s", i, slot,
                           file == nullptr ? "no frame (white)" : file, down.empty() ? " none" : down.c_str());
    }
    if (s.solo) {
        ImGui::PushStyleColor(ImGuiCol_Text, kNextColour);
        ImGui::TextWrapped("solo: character %d runs script slot %d alone, its tick %u (X returns to tick %u)",
                           s.soloCharacter, s.soloSlot, s.soloTicks, s.tick);
        // The sign picks the word and the number is printed without it: a soloShiftX of -640 reads
        // "640 px right", 640 reads "640 px left". When only one axis has shifted, the other is
        // still named, with 0 px.
        if (s.soloShiftX != 0 || s.soloShiftY != 0)
            ImGui::TextWrapped("kept in view: shown %lld px %s and %lld px %s of where it walked (posX and posY moved back by whole screens)",
                               static_cast<long long>(s.soloShiftX < 0 ? -s.soloShiftX : s.soloShiftX),
                               s.soloShiftX < 0 ? "right" : "left",
                               static_cast<long long>(s.soloShiftY < 0 ? -s.soloShiftY : s.soloShiftY),
                               s.soloShiftY < 0 ? "down" : "up");
        ImGui::PopStyleColor();
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(s.solo ? "solo on" : "solo: run alone");
    for (const ScriptFile& f : SCRIPT_FILES) {
        ImGui::SameLine();
        // A radio button reports a click even when it is already chosen, so clicking the script
        // that runs alone asks for slot -1 instead of its own. The one button thus serves to start
        // solo and to leave it.
        if (ImGui::RadioButton(f.path, s.solo && s.soloSlot == f.slot)) {
            req.solo = true;
            req.soloSlot = s.solo && s.soloSlot == f.slot ? -1 : f.slot;
        }
    }
    const StrideFigure& stride = v.check.stride;
    if (stride.measured) {
        ImGui::TextWrapped("walk cycle: the script moves %lld px, the frames step %lld px (%d frames, %d ticks)",
                           stride.scriptPx, stride.framesPx, stride.frames, stride.ticks);
    } else {
        ImGui::TextWrapped("walk cycle: not measured (no repeating walk with its frames' feet)");
    }
    if (!v.notice.empty()) ImGui::TextWrapped("%s", v.notice.c_str());
    // The panel takes the height its lines need, from the next frame on: nothing is cut. With
    // the Messages panel beside the scene it takes all the room below; too little scrolls it.
    v.runNeeds = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    // Dear ImGui works out the scroll range as the window begins, from the content of the frame
    // before, so this tells whether those lines fitted.
    v.runFits = ImGui::GetScrollMaxY() <= 0;
    ImGui::End();
}

// The registers of the tick shown, as the tick hooks saw them (the trace's rows).
void RegisterRow(const ShownTick& shown, int r, const char* name) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::Text("%2d %s", r, name);
    for (int i = 0; i < TEMP_OC; ++i) {
        ImGui::TableSetColumnIndex(1 + i);
        ImGui::Text("%d", shown.obj[i].r[r]);
    }
}

void RegisterTable(const ShownTick& shown) {
    // EndTable may be called only after a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("registers", 1 + TEMP_OC, ImGuiTableFlags_BordersInnerV)) return;
    ImGui::TableSetupColumn("register");
    for (int i = 0; i < TEMP_OC; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "character %d", i);
        ImGui::TableSetupColumn(name);
    }
    ImGui::TableHeadersRow();
    for (int r = 0; r < REGISTER_COUNT; ++r) {
        if (REGISTER_NAMES[r] != nullptr) RegisterRow(shown, r, REGISTER_NAMES[r]);
    }
    // A second pass, so that the named registers come first and are listed whatever they hold. A
    // register without a name gets a row only while at least one character has a value other than
    // 0 in it: 0 and 7 show the row, 0 and 0 do not.
    for (int r = 0; r < REGISTER_COUNT; ++r) {
        if (REGISTER_NAMES[r] != nullptr) continue;
        bool used = false;
        for (int i = 0; i < TEMP_OC; ++i) used = used || shown.obj[i].r[r] != 0;
        if (used) RegisterRow(shown, r, "(free)");
    }
    ImGui::EndTable();
}

// A script's lines, each with its line and step number (step N is line N + 1, as 115,N and the
// messages count them), the next step marked "now", the steps run in the tick shown marked "ran"
// (from the tick hooks; none when ran is null) and a clicked line marked. lines: per step.
void Listing(const std::vector<std::string>& lines, int next, int focus, bool scrollToFocus,
             const std::vector<bool>* ran = nullptr) {
    ImGui::BeginChild("listing", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PushFont(ListingFont());
    ImGui::TextDisabled("     line step");
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        // Both count from 0, and -1 matches no line. The character tabs pass -1 for focus, and the
        // "clicked line" tab passes -1 for next.
        bool isNext = i == next;
        bool isFocus = i == focus;
        // At most one colour is pushed, the next step's before the clicked line's, so the single
        // pop below balances it. The mark in the text follows the same order, with "ran" last.
        if (isNext) ImGui::PushStyleColor(ImGuiCol_Text, kNextColour);
        else if (isFocus) ImGui::PushStyleColor(ImGuiCol_Text, kFocusColour);
        const bool isRan = ran != nullptr && i < static_cast<int>(ran->size()) && (*ran)[i];
        ImGui::Text("%s %4d %4d  %s", isNext ? "now" : isFocus ? "  *" : isRan ? "ran" : "   ", i + 1, i,
                    lines[i].c_str());
        if (isNext || isFocus) ImGui::PopStyleColor();
        // A clicked line is centred only when asked, so the reader can scroll away from it
        // afterwards. Without a clicked line the list follows the next step, but moves only when
        // that step is out of view, so stepping through visible lines does not make the text jump.
        if ((isFocus && scrollToFocus) || (isNext && focus < 0 && !ImGui::IsItemVisible())) ImGui::SetScrollHereY(0.5f);
    }
    if (next >= static_cast<int>(lines.size()) && next >= 0 && next < SCRIPT_STEPS) {
        ImGui::PushStyleColor(ImGuiCol_Text, kNextColour);
        ImGui::Text("now %4d %4d  (past the file's last line: code 0)", next + 1, next);
        ImGui::PopStyleColor();
    }
    ImGui::PopFont();
    ImGui::EndChild();
}

// Writes a script's steps as "code,operand" lines. Only the zero steps at the end are dropped;
// those in between are kept, because a line's index must stay equal to its step. Steps 5,1 then
// 0,0 then 7,2 and zeros after give three lines, and a script of zeros gives none.
std::vector<std::string> StepsOf(const Script& script) {
    std::vector<std::string> lines;
    int last = SCRIPT_STEPS - 1;
    while (last >= 0 && script.codes[last] == 0 && script.operands[last] == 0) --last;
    for (int i = 0; i <= last; ++i) {
        lines.push_back(std::to_string(script.codes[i]) + "," + std::to_string(script.operands[i]));
    }
    return lines;
}

// The lines of a script slot as the character runs them: its file, or the built-in script.
std::vector<std::string> LinesOfSlot(const Session& s, int32_t slot) {
    // A slot with a loaded file shows the file's own lines; one without, or whose file did not
    // load, shows the steps in the script table. The range test guards that table, since the slot
    // comes from a register and may hold anything; a slot outside it gives an empty list.
    int i = ScriptFileIndex(slot);
    if (i >= 0 && s.scripts[i].loaded) return s.scripts[i].lines;
    if (slot >= 0 && slot < OSC_SLOTS) return StepsOf(CurrentScripts().OSC[slot]);
    return {};
}

void CharactersPanel(Viewer& v, PanelRequests& req) {
    Session& s = v.session;
    const float height = static_cast<float>(v.height);
    Place(v, SceneWidth(v), 0, RightWidth(v),
          MessagesBelow(v) ? height : std::max(kMinPanelHeight, height - MessagesBesideHeight(v)));
    ImGui::Begin("Characters", nullptr, kPanelFlags);
    RememberPanel(v.panelRects[1]);
    RegisterTable(s.shown);
    // Both keep a "file:line" key from one draw to the next. selectedFocus is the place the tab
    // was last brought forward for, shownFocus the place whose lines were last read; they differ
    // for the frame or more in which the tab is chosen but not yet open.
    static std::string selectedFocus;
    static std::string shownFocus;
    bool newFocus = false;
    if (ImGui::BeginTabBar("scripts")) {
        for (int i = 0; i < TEMP_OC; ++i) {
            char name[64];
            // Only the part from ### on makes the tab's ID, so the tab stays the same one whatever
            // the key names in its label.
            std::snprintf(name, sizeof name, "character %d (%s %s)###c%d", i, KeyName(LeftKey(i)).c_str(),
                          KeyName(RightKey(i)).c_str(), i);
            if (!ImGui::BeginTabItem(name)) continue;
            const int32_t* r = s.shown.obj[i].r;
            ImGui::TextWrapped("script slot %d, next step %d: %s", r[reg::script], r[reg::step],
                        ScriptPlace(s, r[reg::script], r[reg::step]).c_str());
            // A tick may run steps of more than one script. Only those of the script now listed
            // are marked, as the same step number in another script is a different line. The range
            // test keeps the index inside ran.
            std::vector<bool> ran(SCRIPT_STEPS, false);
            for (const StepTaken& step : s.shown.steps[i]) {
                if (step.script == r[reg::script] && step.step >= 0 && step.step < SCRIPT_STEPS) ran[step.step] = true;
            }
            Listing(LinesOfSlot(s, r[reg::script]), r[reg::step], -1, false, &ran);
            ImGui::EndTabItem();
        }
        std::string focusKey = v.focusFile + ":" + std::to_string(v.focusLine);
        if (!v.focusFile.empty()) {
            // A new click selects the tab; the tab item only opens on the frame after that, so
            // the lines are read, and scrolled to, when it first shows the new place.
            ImGuiTabItemFlags flags = focusKey != selectedFocus ? ImGuiTabItemFlags_SetSelected : 0;
            if (flags != 0) req.drawAgain = true;
            selectedFocus = focusKey;
            if (ImGui::BeginTabItem("clicked line", nullptr, flags)) {
                ImGui::TextWrapped("%s line %d, as the file is now", v.focusFile.c_str(), v.focusLine);
                // The file as it is on disk when clicked: a refused reload's findings are about
                // lines the run shown does not have.
                static std::vector<std::string> lines;
                // The lines are kept in a static and read again only when the place changes, not
                // on each draw. A file that is not among SCRIPT_FILES leaves them empty.
                newFocus = focusKey != shownFocus;
                if (newFocus) {
                    shownFocus = focusKey;
                    req.drawAgain = true;   // scrolled to on the next frames
                    lines.clear();
                    for (const ScriptFile& f : SCRIPT_FILES) {
                        if (v.focusFile == f.path) lines = ShownScript(f.path).lines;
                    }
                }
                v.focusShown = v.focusLine >= 1 && v.focusLine <= static_cast<int>(lines.size())
                                   ? lines[v.focusLine - 1] : "";
                if (!lines.empty()) {
                    Listing(lines, -1, v.focusLine - 1, newFocus);
                } else {
                    ImGui::TextWrapped("This file has no lines to show.");
                }
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

void LogTab(Viewer& v) {
    Session& s = v.session;
    if (s.messagesDropped > 0) {
        ImGui::TextColored(kErrorColour, "%llu more messages were not kept", (unsigned long long)s.messagesDropped);
    }
    if (!ImGui::BeginTable("log", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY)) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("tick", ImGuiTableColumnFlags_WidthFixed, 50);
    ImGui::TableSetupColumn("char", ImGuiTableColumnFlags_WidthFixed, 35);
    ImGui::TableSetupColumn("place", ImGuiTableColumnFlags_WidthFixed, 190);
    ImGui::TableSetupColumn("message");
    ImGui::TableHeadersRow();
    // Only the rows in view are built, so a long log stays cheap to draw. The places of row 0 are
    // noted only when that row is built; otherwise they stay at the zeros MessagesPanel set.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(s.messages.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const LoggedMessage& m = s.messages[i];
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            char label[32];
            // Several messages can share a tick, so the index goes into the ID: two at tick 90 may
            // be "90##m4" and "90##m5", and both show as 90.
            std::snprintf(label, sizeof label, "%u##m%d", m.tick, i);
            if (ImGui::Selectable(label, false, ImGuiSelectableFlags_SpanAllColumns)) {
                int file = ScriptFileIndex(m.script);
                if (file >= 0) Focus(v, SCRIPT_FILES[file].path, m.step + 1);
            }
            if (i == 0) RememberRect(v.logRow);
            ImGui::TableSetColumnIndex(1);
            // A negative character stands for a message that belongs to none, so its character and
            // place cells stay blank.
            if (m.character >= 0) ImGui::Text("%d", m.character);
            ImGui::TableSetColumnIndex(2);
            // A long place (the folder's path) wraps in its column as the message does in its own.
            if (m.character >= 0) ImGui::TextWrapped("%s", ScriptPlace(s, m.script, m.step).c_str());
            if (i == 0) RememberRect(v.logPlace);
            ImGui::TableSetColumnIndex(3);
            ImGui::TextWrapped("%s", m.text.c_str());
            if (i == 0) RememberRect(v.logText);
        }
    }
    ImGui::EndTable();
}

void CheckerTab(Viewer& v) {
    if (v.check.findings.empty()) {
        ImGui::TextUnformatted("The checker finds nothing to say about this folder.");
        return;
    }
    // Each finding wraps at the panel's edge; the whole wrapped text is one row to click.
    const float wrap = ImGui::GetContentRegionAvail().x;
    for (size_t i = 0; i < v.check.findings.size(); ++i) {
        const Finding& f = v.check.findings[i];
        const std::string text = FindingHeading(f, v.session.folder) + " [" + CodeName(f.code) + "]";
        // The text is measured first because the row to click is an empty Selectable of that
        // height, drawn before the text. It must use the same wrap width as the text, or the two
        // would differ in height.
        const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap);
        const ImVec2 at = ImGui::GetCursorPos();
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable("##finding", false, 0, ImVec2(0, size.y))) {
            Focus(v, f.file, f.line);
        }
        ImGui::PopID();
        if (i == 0) RememberRect(v.findRow);
        // Back to the row's corner, so the text lands on top of the Selectable. The script line
        // printed under it afterwards lies outside the clickable part.
        ImGui::SetCursorPos(at);
        ImGui::PushTextWrapPos(at.x + wrap);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        if (!f.text.empty()) {
            ImGui::PushFont(ListingFont());
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            ImGui::PushTextWrapPos(at.x + wrap);
            ImGui::Text("    %s", f.text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
            ImGui::PopFont();
        }
    }
    v.findingsFit = ImGui::GetScrollMaxX() <= 0;
}

// The key timeline played so far; a click on an event shows the tick before it is taken.
void TimelineTab(Viewer& v, PanelRequests& req) {
    const Session& s = v.session;
    ImGui::BeginChild("timeline");
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(s.events.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const TimelineEvent& e = s.events[i];
            char label[64];
            std::snprintf(label, sizeof label, "%6u %s %s##e%d", e.tick,
                          e.kind == EventKind::Down ? "down" : e.kind == EventKind::Up ? "up  " : "close",
                          KeyName(e.vk).c_str(), i);
            // The highlighted events are those the next step will take: with tick 30 shown, the
            // events of tick 31. A click on one of them therefore seeks to tick 30, and a single
            // step from there plays it.
            if (ImGui::Selectable(label, e.tick == s.tick + 1)) {
                req.seek = true;
                req.seekTo = e.tick - 1;
            }
        }
    }
    ImGui::EndChild();
}

void MessagesPanel(Viewer& v, PanelRequests& req) {
    const float height = static_cast<float>(v.height);
    if (MessagesBelow(v)) {
        const float top = SceneHeight(v) + v.runNeeds;
        // MessagesBelow has just made sure that this height is at least kMessagesRoom.
        Place(v, 0, top, SceneWidth(v), height - top);
    } else {
        const float tall = MessagesBesideHeight(v);
        Place(v, SceneWidth(v), height - tall, RightWidth(v), tall);
    }
    ImGui::Begin("Messages", nullptr, kPanelFlags);
    RememberPanel(v.panelRects[2]);
    // These places are filled in only by the tab that is open and the rows it draws. Clearing them
    // on each draw keeps the place of something no longer on screen from reaching the status file;
    // all zeros mean not drawn.
    for (float& f : v.logRow) f = 0;
    for (float& f : v.findRow) f = 0;
    for (float* r : {v.problemText, v.logPlace, v.logText}) std::fill(r, r + 4, 0.0f);
    for (float* r : v.thumbs) std::fill(r, r + 4, 0.0f);
    if (!v.loadErrors.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextUnformatted(v.loadRefused ? "The folder did not load; the last good run stays:"
                                             : "The folder loaded with problems; it runs as the program runs it:");
        // At most a few lines high, scrolled, so that the tabs below stay in the panel.
        float height = 0;
        // Room for a scroll bar is taken off in advance. The bar narrows the text and may add
        // lines, so measuring at the full width could give too small a height.
        const float wrap = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ScrollbarSize;
        for (const std::string& e : v.loadErrors) {
            height += ImGui::CalcTextSize(e.c_str(), nullptr, false, wrap).y + ImGui::GetStyle().ItemSpacing.y;
        }
        // Up to a third of the panel, and never less than a few lines, so the tabs stay below.
        const float most = std::max(3.5f * ImGui::GetTextLineHeightWithSpacing(),
                                    0.33f * ImGui::GetContentRegionAvail().y);
        ImGui::BeginChild("problems", ImVec2(0, std::min(height, most)));
        for (size_t i = 0; i < v.loadErrors.size(); ++i) {
            ImGui::TextWrapped("%s", v.loadErrors[i].c_str());
            if (i == 0) RememberRect(v.problemText);
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
    }
    if (ImGui::BeginTabBar("messages")) {
        char name[64];
        // The count in the label changes as messages arrive. Without ### each new count would make
        // a new tab ID, and the open tab would lose its place.
        std::snprintf(name, sizeof name, "Log (%zu)###log", v.session.messages.size());
        if (ImGui::BeginTabItem(name)) {
            LogTab(v);
            ImGui::EndTabItem();
        }
        std::snprintf(name, sizeof name, "Checker (%zu)###checker", v.check.findings.size());
        // A reload the checker refused brings its findings to the front, once.
        static uint32_t shownRefusal = 0;
        ImGuiTabItemFlags flags = 0;
        // refusedLoads is compared with the value last acted on, so the tab is brought forward
        // once and the user can then leave it. A refusal without findings does not use up that
        // turn.
        if (v.loadRefused && !v.check.findings.empty() && v.refusedLoads != shownRefusal) {
            flags = ImGuiTabItemFlags_SetSelected;
            req.drawAgain = true;
            shownRefusal = v.refusedLoads;
        }
        if (ImGui::BeginTabItem(name, nullptr, flags)) {
            CheckerTab(v);
            ImGui::EndTabItem();
        }
        std::snprintf(name, sizeof name, "Timeline (%zu)###timeline", v.session.events.size());
        if (ImGui::BeginTabItem(name)) {
            TimelineTab(v, req);
            ImGui::EndTabItem();
        }
        for (float& f : v.dopeCell) f = 0;
        // The tab is the last item right after BeginTabItem, open or not, so its place is noted
        // before the content is drawn. After DopeSheetTab the last item would be something inside
        // the sheet.
        const bool dopeOpen = ImGui::BeginTabItem("Dope sheet");
        RememberRect(v.dopeTab);
        if (dopeOpen) {
            DopeSheetTab(v, req);
            ImGui::EndTabItem();
        }
        const bool framesOpen = ImGui::BeginTabItem("Frames");
        RememberRect(v.framesTab);
        if (framesOpen) {
            FramesTab(v);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Keys")) {
            ImGui::TextUnformatted(
                "A D, \u2190 \u2192, J L: the characters (the program's keys); Escape ends the run\n"
                "Space pause/play   Period step   Comma back   Home tick 0   End last tick\n"
                "1\u20134 speed \u00d7\u00bc \u00d7\u00bd \u00d71 \u00d72   - = zoom \u00d71 up to what fits   F1 the scene alone\n"
                "O onion skin   K its depth 1\u20133   C its character   T its colours   X solo\n"
                "G the ground line and the characters' origins   B background: black, grey, checkerboard\n"
                "[ ] loop range from, to   \\ no loop   E the current line in $VISUAL or $EDITOR\n"
                "Ctrl+S save keys   Ctrl+E export GIF   F12 screenshot   Ctrl+Q quit");
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
}

// Asks whether Ctrl+S may replace files this viewer did not write (Y or N answer it too).
void ReplaceQuestion(Viewer& v, PanelRequests& req) {
    if (v.askReplace.empty()) return;
    // Asked for on each draw while askReplace holds names, so the question stays up until the list
    // is emptied. The buttons only set req.replace or req.keep; nothing is written or cleared
    // here.
    ImGui::OpenPopup("Replace?");
    // The pivot of 0.5, 0.5 puts the popup's middle, not its corner, at the window's centre. The
    // height of 0 below lets it grow with the number of paths.
    ImGui::SetNextWindowPos(ImVec2(v.width * 0.5f, v.height * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(560.0f, static_cast<float>(v.width)), 0));
    if (!ImGui::BeginPopupModal("Replace?", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) return;
    for (const std::string& path : v.askReplace) {
        ImGui::TextWrapped("%s is there already, and this viewer did not write it.", path.c_str());
    }
    ImGui::TextWrapped("Replace it with the keys played so far?");
    if (ImGui::Button("Replace (Y)")) req.replace = true;
    ImGui::SameLine();
    if (ImGui::Button("Keep it (N)")) req.keep = true;
    ImGui::EndPopup();
}

}  // namespace

// FitZoom comes first because every panel's place is worked out from the zoom. RunPanel goes
// before the other two, which read the runNeeds it has just measured. With the panels hidden,
// their rectangles stay at zero.
PanelRequests DrawPanels(Viewer& v) {
    PanelRequests req;
    FitZoom(v);
    for (float* r : v.panelRects) std::fill(r, r + 4, 0.0f);
    if (v.panels) {
        RunPanel(v, req);
        CharactersPanel(v, req);
        MessagesPanel(v, req);
    }
    // Outside the test of v.panels, so the question can be seen and answered while the scene is
    // shown alone.
    ReplaceQuestion(v, req);
    return req;
}
