// The viewer's files: key timeline, trace, GIF, screenshot and status, each written whole.
#include "tools/view/outputs.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/window.h"
#include "tools/lib/check/output.h"
#include "tools/lib/gif/gif_movie.h"
#include "tools/lib/gif/gif_pace.h"
#include "tools/lib/out/output_file.h"
#include "tools/lib/recording/png_writer.h"
#include "tools/lib/recording/trace.h"
#include "tools/view/background.h"
#include "tools/view/onion.h"
#include "tools/view/scene_target.h"

namespace {

// Replays ticks 1 to the last played from the start, calling each(tick) after each, then shows
// the tick shown before again.
template <class Each>
void Replay(Session& s, bool (*draw)(uint32_t), Each each) {
    // Both are read before the rewind, since replaying moves s.tick. With 3 ticks played, draw is
    // asked about 1, 2 and 3 before each is played, and each gets the same numbers afterwards. A
    // PlayTick that returns false ends the loop without a call for that tick.
    const uint32_t shown = s.tick;
    const uint32_t end = s.end;
    Rewind(s);
    while (s.tick < end && PlayTick(s, draw(s.tick + 1))) each(s.tick);
    // Reached after a replay cut short as well, so the callers need not restore the tick
    // themselves.
    Seek(s, shown);
}

// For the trace, which reads registers and needs no picture.
bool NeverDraw(uint32_t) { return false; }
// Must pick the same ticks as the test in ExportGif's callback: a tick captured there but not
// drawn here would give the GIF an older picture.
bool DrawGifTicks(uint32_t tick) { return IsGifTick(tick); }

}  // namespace

// The file is opened before the replay, so a path that cannot be created leaves the session where
// it is. Rows go out by tick, then by character within the tick.
bool SaveTrace(Viewer& v, const std::string& path, std::string& error) {
    TraceFile trace;
    if (!OpenTrace(trace, path)) {
        error = path + ": cannot create the trace file (" + LastOutputError() + ")";
        return false;
    }
    Replay(v.session, NeverDraw, [&](uint32_t tick) {
        for (int i = 0; i < TEMP_OC; ++i) WriteTraceRow(trace, tick, i, v.session.shown.obj[i].r);
    });
    // The rows are written without a check in the loop, so a failure is reported from here, with
    // the session already back at its tick.
    if (!CloseTrace(trace)) {
        error = path + ": writing the trace failed";
        return false;
    }
    return true;
}

// The timeline is written first, and the trace only if a path was given. When the trace fails the
// result is false, although the new timeline is already in place.
bool SaveKeys(Viewer& v, std::string& error) {
    const Session& s = v.session;
    // After 120 ticks ended by Escape this reads "stage-view session: 120 ticks played, then
    // Escape; replay with stage-record --ticks 120 --keys FILE".
    std::string comment = "stage-view session: " + std::to_string(s.end) + " ticks played" +
                          (s.runEnded ? ", then Escape" : "") + "; replay with stage-record --ticks " +
                          std::to_string(s.end) + " --keys FILE";
    if (!WriteTimeline(v.saveKeysPath, s.events, comment, error)) return false;
    if (!v.tracePath.empty() && !SaveTrace(v, v.tracePath, error)) return false;
    return true;
}

bool ExportGif(Viewer& v, const std::string& path, std::string& error) {
    GifMovie movie = {};
    // The GIF is the program's run: on its own black, whatever the window shows it on.
    ApplyBackground(kBlack);
    // Puts the window's background back on every way out, the early return below included.
    // v.background still holds the user's choice, because ApplyBackground is not given the viewer.
    struct Back {
        int b;
        ~Back() { ApplyBackground(static_cast<Background>(b)); }
    } back{v.background};
    if (!GifBegin(movie, path, winX, winY)) {
        error = path + ": cannot create the GIF file (" + movie.error + ")";
        return false;
    }
    // Four bytes a pixel, one buffer reused for each frame.
    std::vector<uint8_t> frame(static_cast<size_t>(winX) * winY * 4);
    const uint32_t total = v.session.end;
    v.exportProgressShown = 0;
    auto shownAt = std::chrono::steady_clock::now() - std::chrono::seconds(1);  // at once
    Replay(v.session, DrawGifTicks, [&](uint32_t tick) {
        const auto now = std::chrono::steady_clock::now();
        // At most one report every 100 ms, so showing progress does not dominate a long replay. It
        // comes before the GIF-tick test, so ticks that add no frame also move it on. The scene is
        // read after the callback, which must therefore leave the scene target's picture alone.
        if (v.exportProgress != nullptr && now - shownAt >= std::chrono::milliseconds(100)) {
            v.exportProgress(v, tick, total);
            v.exportProgressShown += 1;
            shownAt = now;
        }
        if (!IsGifTick(tick)) return;
        ReadSceneTarget(frame.data());
        GifAddFrame(movie, frame.data(), kGifDelayCs);
    });
    const bool written = GifEnd(movie);
    // Reports completion whether or not the file was written. This call is not counted in
    // exportProgressShown.
    if (v.exportProgress != nullptr) v.exportProgress(v, total, total);
    if (!written) {
        error = path + ": writing the GIF failed";
        return false;
    }
    return true;
}

bool SaveScreenshot(const std::string& path, int width, int height, std::string& error) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    ReadWindow(pixels.data(), width, height);
    if (!WriteFramePng(path, pixels.data(), width, height)) {
        error = path + ": cannot write the screenshot";
        return false;
    }
    return true;
}

// One name=value line for each item. The main loop compares this text with the one last shown and
// draws again when they differ, so a value that changes on every pass would keep an idle window
// drawing. That is why main appends its count of draws outside this function.
std::string StatusText(const Viewer& v) {
    const Session& s = v.session;
    // Made for every pass of the main loop, to see what changed: appended in place.
    std::string t;
    t.reserve(4096);
    auto line = [&](const char* name, const std::string& value) { t.append(name).append(1, '=').append(value).append(1, '\n'); };
    line("tick", std::to_string(s.tick));
    line("end", std::to_string(s.end));
    line("paused", v.paused ? "1" : "0");
    line("ended", s.runEnded ? "1" : "0");
    line("speed", kSpeedNames[v.speed]);
    line("panels", v.panels ? "1" : "0");
    line("keyboard", v.keyboard ? "1" : "0");
    line("loads", std::to_string(s.loads));
    line("replaying", s.replaying ? "1" : "0");
    line("refused", std::to_string(v.refusedLoads));
    line("error", v.loadErrors.empty() ? "" : v.loadErrors.front());
    line("events", std::to_string(s.events.size()));
    // Dropped messages are counted too: 1000 held and 50 dropped give 1050.
    line("messages", std::to_string(s.messages.size() + s.messagesDropped));
    line("findings", std::to_string(v.check.findings.size()));
    line("focus", v.focusFile.empty() ? "" : v.focusFile + ":" + std::to_string(v.focusLine));
    line("notice", v.notice);
    line("export_progress", std::to_string(v.exportProgressShown));
    line("zoom", std::to_string(v.zoom));
    // This zoom can differ from v.zoom when the panels are hidden. A 640 x 480 scene in a 1920 x
    // 1080 window then gives "320 60 2".
    ScenePlace scene = PlaceScene(v);
    line("scene", std::to_string(scene.x) + " " + std::to_string(scene.y) + " " + std::to_string(scene.zoom));
    line("runfits", v.runFits ? "1" : "0");
    line("findingsfit", v.findingsFit ? "1" : "0");
    line("focusshown", v.focusShown);
    line("font", v.font);
    // Empty without a solo, which keeps that apart from character 0 at slot 0.
    line("solo", s.solo ? std::to_string(s.soloCharacter) + " " + std::to_string(s.soloSlot) + " " +
                              std::to_string(s.soloTicks) : "");
    line("soloshift", s.solo ? std::to_string(s.soloShiftX) + " " + std::to_string(s.soloShiftY) : "");
    line("stride", v.check.stride.measured ? std::to_string(v.check.stride.scriptPx) + " " +
                                                 std::to_string(v.check.stride.framesPx) : "");
    line("asking", v.askReplace.empty() ? "" : v.askReplace.front());
    // Character 0 at depth 2 with frames 4 and 5 before and 7 after gives "0 2: 4 5 | 7"; it stays
    // empty with the onion off.
    std::string onion;
    if (v.onion) {
        onion = std::to_string(v.onionCharacter) + " " + std::to_string(v.onionDepth) + ":";
        for (const WinObject& o : v.onionShown.before) onion += " " + std::to_string(o.r[reg::frame]);
        onion += " |";
        for (const WinObject& o : v.onionShown.after) onion += " " + std::to_string(o.r[reg::frame]);
    }
    line("onion", onion);
    line("oniontint", kOnionTint[v.onionTint].name);
    line("overlays", v.overlays ? "1" : "0");
    line("background", kBackgroundNames[v.background]);
    line("frameselected", std::to_string(v.frameSelected));
    char tab[64];
    // The casts cut off fractions, so a move within one pixel does not count as a change. Four
    // ints of up to 11 characters, three spaces and the terminator take 48 bytes of the 64.
    std::snprintf(tab, sizeof tab, "%d %d %d %d", int(v.framesTab[0]), int(v.framesTab[1]),
                  int(v.framesTab[2]), int(v.framesTab[3]));
    line("framestab", tab);
    for (int slot : {1, 2, 5}) {
        char rect[64];
        const float* r = v.thumbs[slot];
        std::snprintf(rect, sizeof rect, "%d %d %d %d", int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        line(("thumb" + std::to_string(slot)).c_str(), rect);
    }
    line("window", std::to_string(v.width) + " " + std::to_string(v.height));
    std::string zooms;
    for (int z = 1; z <= LargestZoom(v); ++z) zooms += (z > 1 ? " " : "") + std::to_string(z);
    line("zooms", zooms);
    // Empty only when both ends are negative; with one end set, the other's negative number is
    // written as it is.
    line("loop", v.loopFrom < 0 && v.loopTo < 0 ? "" : std::to_string(v.loopFrom) + " " + std::to_string(v.loopTo));
    line("loops", std::to_string(v.loops));
    // The first pair names its type so that the list's type can be deduced; the others can then be
    // plain braces.
    for (const auto& [name, r] : {std::pair<const char*, const float*>{"dopecell", v.dopeCell}, {"dopetab", v.dopeTab}}) {
        char rect[64];
        std::snprintf(rect, sizeof rect, "%d %d %d %d", int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        line(name, rect);
    }
    line("dope", std::to_string(v.dope.size()));
    // In the order of v.panelRects, which the loop indexes alike.
    const char* panelNames[3] = {"panel_run", "panel_characters", "panel_messages"};
    for (int i = 0; i < 3; ++i) {
        char rect[64];
        const float* r = v.panelRects[i];
        std::snprintf(rect, sizeof rect, "%d %d %d %d", int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        line(panelNames[i], rect);
    }
    // The first findings as the Checker tab prints them.
    for (size_t i = 0; i < v.check.findings.size() && i < 3; ++i) {
        line(("finding" + std::to_string(i + 1)).c_str(), FindingHeading(v.check.findings[i], v.session.folder));
    }
    char slider[64];
    std::snprintf(slider, sizeof slider, "%d %d %d %d", int(v.slider[0]), int(v.slider[1]),
                  int(v.slider[2]), int(v.slider[3]));
    line("slider", slider);
    // The buffer can be used again because line has already copied the earlier text into t.
    std::snprintf(slider, sizeof slider, "%d %d %d %d", int(v.logRow[0]), int(v.logRow[1]),
                  int(v.logRow[2]), int(v.logRow[3]));
    line("logrow", slider);
    std::snprintf(slider, sizeof slider, "%d %d %d %d", int(v.findRow[0]), int(v.findRow[1]),
                  int(v.findRow[2]), int(v.findRow[3]));
    line("findrow", slider);
    for (const auto& [name, r] : {std::pair<const char*, const float*>{"problemtext", v.problemText},
                                  {"logplace", v.logPlace}, {"logtext", v.logText}}) {
        std::snprintf(slider, sizeof slider, "%d %d %d %d", int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        line(name, slider);
    }
    // Without messages the line is left out altogether, not written empty.
    if (!s.messages.empty()) {
        const LoggedMessage& m = s.messages.front();
        line("log1", std::to_string(m.tick) + " " + std::to_string(m.character) + " " +
                         ScriptPlace(s, m.script, m.step) + " " + m.text);
    }
    for (int i = 0; i < TEMP_OC; ++i) {
        t.append("obj").append(std::to_string(i)).append(1, '=');
        for (int r = 0; r < REGISTER_COUNT; ++r) {
            char number[16];
            // A 32-bit number takes at most 11 characters, so 16 are enough. to_chars writes no
            // terminator, hence the append up to end.
            const auto end = std::to_chars(number, number + sizeof number, s.shown.obj[i].r[r]).ptr;
            if (r > 0) t.append(1, ' ');
            t.append(number, end);
        }
        t.append(1, '\n');
    }
    return t;
}

void WriteStatus(Viewer& v, const std::string& text) {
    // The text last committed, kept between calls so that an unchanged status does not touch the
    // file.
    static std::string written;
    if (v.statusPath.empty() || text == written) return;
    // Written whole by the tools' output rule, as every other output (which makes its folder).
    OutputFile out;
    // A failure here is silent and leaves written as it was, so the next call tries again even
    // with the same text.
    if (!OpenOutput(out, v.statusPath, "w")) return;
    const bool ok = std::fputs(text.c_str(), out.f) >= 0;
    // CommitOutput is called even after a failed write, and is told of it through ok.
    if (CommitOutput(out, ok)) written = text;
}
