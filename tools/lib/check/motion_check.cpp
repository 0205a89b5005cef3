// How the characters move, tick by tick as the program runs them: with no key held, a loop that
// leaves posX or posY changed after every pass carries the character off the screen (drift);
// with a key held, a walk that climbs or sinks (walk-drift) or moves the character another
// distance a cycle than its frames' feet step (stride). The characters run on the program's own
// tick, watched through its tick hooks.
#include <cstdlib>

#include "actors/actors.h"
#include "actors/character.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/tick_hooks.h"
#include "app/program_state.h"
#include "app/stage.h"
#include "app/window.h"
#include "diag/log.h"
#include "gfx/tga_decode.h"
#include "tools/lib/check/parts.h"

namespace {

const int64_t kScreenWidth = winX, kScreenHeight = winY;
// Ticks and steps run before giving up on finding a pass: far more than any loop of frames and
// waits takes, and few enough to stay quick when a script never repeats.
const int kMaxTicks = 20000;
const size_t kMaxSteps = 1000000;
const int32_t kIdle = 0, kWalk = 2, kTurn = 3;

// One character as the program runs it: its record, whether it is stalled, and the last steps
// that wrote speedX and speedY.
struct Sim {
    WinObject o;
    bool stalled = false;
    StepAt speedWriter[2];
};

// The keys held through a run: none, or the character's right key.
enum class Held { None, Right };

// A middle of the screen, far from the bounds that stop a walk (the controls read posX for them
// only): the walk is measured as it goes on, past where the screen would end it.
const int32_t kAwayFromBounds = 243;

// What the tick hooks see of one tick of character 0: the position the controls were shown in
// its place, the steps it took and its record after the tick.
struct TickWatch {
    Sim* sim;
    std::vector<StepAt>* steps;
    int32_t posX;
};

void AfterControls(void* user) { CurrentActors().OBJ[0].r[reg::posX] = static_cast<TickWatch*>(user)->posX; }

void AfterStep(const StepTaken& taken, void* user) {
    TickWatch& w = *static_cast<TickWatch*>(user);
    if (taken.obj != &CurrentActors().OBJ[0]) return;
    const StepAt here{taken.script, taken.step};
    const int32_t n = CurrentScripts().OSC[here.slot].codes[here.step] % 100;
    if (taken.valid && n == reg::speedX) w.sim->speedWriter[0] = here;
    if (taken.valid && n == reg::speedY) w.sim->speedWriter[1] = here;
    w.steps->push_back(here);
}

void AfterScene(bool, void* user) {
    Sim& s = *static_cast<TickWatch*>(user)->sim;
    s.o = CurrentActors().OBJ[0];
    s.stalled = IsStalled(&CurrentActors().OBJ[0]);
}

// One tick of the program (its TickUndrawn) with the character as character 0 of the check's
// own state and the others stalled, watched through the tick hooks, with the log shut: the
// controls with the keys held see the character away from the bounds, the steps taken go to
// steps, and the record after the tick back to s.
void Tick(Sim& s, Held held, std::vector<StepAt>& steps) {
    Actors& a = CurrentActors();
    for (int i = 0; i < TEMP_OC; ++i) {
        a.OBJ[i] = i == 0 ? s.o : WinObject{};
        if (i == 0 && !s.stalled) {
            Unstall(&a.OBJ[i]);
        } else {
            Stall(&a.OBJ[i]);
        }
    }
    a.OBJ[0].r[reg::posX] = kAwayFromBounds;
    KeyTables& keys = CurrentKeys();
    keys = KeyTables{};
    if (held == Held::Right) keys.key[KC[0][KC_RIGHT]] = 1;
    TickWatch watch{&s, &steps, s.o.r[reg::posX]};
    TickHooks hooks;
    hooks.afterControls = AfterControls;
    hooks.afterStep = AfterStep;
    hooks.afterScene = AfterScene;
    hooks.user = &watch;
    const TickHooks* was = SetTickHooks(&hooks);
    {
        LogShut shut;
        TickUndrawn();
    }
    SetTickHooks(was);
}

// Everything that decides what the character does next: every register but its position.
bool SameState(const Sim& a, const Sim& b) {
    for (int i = 0; i < REGISTER_COUNT; ++i) {
        if (i != reg::posX && i != reg::posY && a.o.r[i] != b.o.r[i]) return false;
    }
    return a.stalled == b.stalled;
}

// A run of ticks under one set of keys until the state (position aside) repeats. Position
// never decides a step, so from the first tick of the pass on everything repeats with the
// position moved by the same amount each pass.
struct Pass {
    bool found = false;
    std::vector<Sim> ticks;                // after tick 1, 2, ... (index 0 is tick 1)
    std::vector<std::vector<StepAt>> steps;
    size_t first = 0, length = 0;          // the pass: ticks first + 1 to first + length (indexes)
    int64_t dx = 0, dy = 0;                // the position moved by one pass
};

Pass RunUntilRepeat(Sim s, Held held) {
    Pass p;
    // Brent's method: the state at each power of two is compared with every later one.
    size_t saved = 0, power = 1, steps = 0;
    for (int t = 0; t < kMaxTicks && steps < kMaxSteps; ++t) {
        p.steps.emplace_back();
        Tick(s, held, p.steps.back());
        steps += p.steps.back().size();
        p.ticks.push_back(s);
        const size_t at = p.ticks.size() - 1;
        if (at > 0 && SameState(p.ticks[saved], s)) {
            p.found = true;
            p.first = saved;
            p.length = at - saved;
            p.dx = int64_t{s.o.r[reg::posX]} - p.ticks[saved].o.r[reg::posX];
            p.dy = int64_t{s.o.r[reg::posY]} - p.ticks[saved].o.r[reg::posY];
            return p;
        }
        if (at - saved == power) {
            saved = at;
            power *= 2;
        }
    }
    return p;
}

bool InFile(const std::vector<ScriptSource>& sources, StepAt at) {
    const ScriptSource* s = at.Valid() ? OpenedFile(sources, at.slot) : nullptr;
    return s != nullptr && at.step < static_cast<int32_t>(s->lines.size());
}

// "Scripts/scr_idle.txt lines 3–28" for the steps of a pass that files hold.
std::string PassLines(const std::vector<ScriptSource>& sources, const Pass& p) {
    std::string text;
    for (const ScriptSource& s : sources) {
        std::vector<bool> in(s.lines.size(), false);
        for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
            for (StepAt at : p.steps[t]) {
                if (OpenedFile(sources, at.slot) == &s && at.step < static_cast<int32_t>(in.size())) in[at.step] = true;
            }
        }
        std::string part;
        int count = 0;
        for (size_t i = 0; i < in.size();) {
            if (!in[i]) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j + 1 < in.size() && in[j + 1]) ++j;
            part += (part.empty() ? "" : ", ") + std::to_string(i + 1) + (j > i ? "–" + std::to_string(j + 1) : "");
            count += static_cast<int>(j - i + 1);
            i = j + 1;
        }
        if (count > 0) text += (text.empty() ? "" : "; ") + s.path + (count > 1 ? " lines " : " line ") + part;
    }
    return text;
}

// Whether the character's quad, drawn at posX + drawOffX + turnOffX and posY + drawOffY, lies
// wholly outside the screen with the position moved by (mx, my).
bool OffScreen(const Sim& s, int64_t x0, int64_t y0, int64_t mx, int64_t my) {
    const int32_t* r = s.o.r;
    const int64_t x = x0 + mx + r[reg::drawOffX] + r[reg::turnOffX], y = y0 + my + r[reg::drawOffY];
    return x + r[reg::drawWidth] <= 0 || x >= kScreenWidth || y + r[reg::drawHeight] <= 0 || y >= kScreenHeight;
}

// The least m >= 1 with a + m * d <= limit (d < 0) or a + m * d >= limit (d > 0); 0 for none.
int64_t PassesUntil(int64_t a, int64_t d, int64_t limit) {
    if (d == 0) return 0;
    const int64_t gap = d < 0 ? a - limit : limit - a;   // to be covered by |d| a pass
    const int64_t step = d < 0 ? -d : d;
    return gap <= 0 ? 1 : (gap + step - 1) / step;
}

// The tick (from 1) in which a character placed at (x, y), offset from the simulated one by
// (ox, oy), is first drawn wholly outside the screen; 0 if never.
int64_t LeavesIn(const Pass& p, int64_t ox, int64_t oy) {
    for (size_t t = 0; t <= p.first + p.length; ++t) {
        const Sim& s = p.ticks[t];
        if (OffScreen(s, s.o.r[reg::posX], s.o.r[reg::posY], ox, oy)) return static_cast<int64_t>(t) + 1;
    }
    int64_t best = 0;
    for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
        const int32_t* r = p.ticks[t].o.r;
        const int64_t x = int64_t{r[reg::posX]} + ox + r[reg::drawOffX] + r[reg::turnOffX];
        const int64_t y = int64_t{r[reg::posY]} + oy + r[reg::drawOffY];
        const int64_t ways[4] = {p.dx < 0 ? PassesUntil(x + r[reg::drawWidth], p.dx, 0) : 0,
                                 p.dx > 0 ? PassesUntil(x, p.dx, kScreenWidth) : 0,
                                 p.dy < 0 ? PassesUntil(y + r[reg::drawHeight], p.dy, 0) : 0,
                                 p.dy > 0 ? PassesUntil(y, p.dy, kScreenHeight) : 0};
        for (int64_t m : ways) {
            if (m == 0) continue;
            const int64_t tick = static_cast<int64_t>(t) + 1 + m * static_cast<int64_t>(p.length);
            if (best == 0 || tick < best) best = tick;
        }
    }
    return best;
}

std::string Moves(int64_t d, const char* plus, const char* minus) {
    return std::to_string(d < 0 ? -d : d) + " px " + (d < 0 ? minus : plus);
}

// The first step of the pass that moves the character along one axis by its side effect.
StepAt FirstMover(const std::vector<ScriptSource>& sources, const Pass& p, bool x) {
    for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
        for (StepAt at : p.steps[t]) {
            const int32_t n = CurrentScripts().OSC[at.slot].codes[at.step] % 100;
            const bool moves = x ? (n == reg::speedX || n == reg::nudgeX || n == reg::posX)
                                 : (n == reg::speedY || n == reg::nudgeY || n == reg::posY);
            if (moves && InFile(sources, at)) return at;
        }
    }
    return {};
}

// With no key held from the start, or (afterWalk) after walking in tick 1 only: the tick
// numbers then count that tick too. Returns whether it found a drift.
bool Drift(const std::vector<ScriptSource>& sources, const std::vector<WinObject>& placed, bool afterWalk,
           Findings& out) {
    Sim start;
    start.o = placed[0];
    std::vector<StepAt> walked;
    if (afterWalk) Tick(start, Held::Right, walked);
    const Pass p = RunUntilRepeat(start, Held::None);
    if (!p.found || (p.dx == 0 && p.dy == 0)) return false;
    // Along the axis that moves (y first): the step that set the speed it moves by, else the
    // first step of the pass that moves it.
    const bool alongY = p.dy != 0;
    const Sim& end = p.ticks[p.first + p.length];
    const int32_t speed = end.o.r[alongY ? reg::speedY : reg::speedX];
    StepAt at = speed != 0 ? end.speedWriter[alongY ? 1 : 0] : StepAt{};
    // After a walk, only a speed the walk left and the script the character stands in never
    // resets: said at the first line of that script's pass.
    const bool inherited = afterWalk && at.Valid() && at.slot != end.o.r[reg::script];
    if (afterWalk && !inherited) return false;
    const StepAt writer = at;
    if (inherited) {
        at = {};
        for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
            for (StepAt s : p.steps[t]) {
                if (s.slot == end.o.r[reg::script] && InFile(sources, s) && (!at.Valid() || s.step < at.step)) at = s;
            }
        }
    }
    const bool bySpeed = !inherited && InFile(sources, at);
    if (!InFile(sources, at)) at = FirstMover(sources, p, !alongY);
    if (!InFile(sources, at)) at = FirstMover(sources, p, alongY);
    if (!InFile(sources, at)) return false;
    const ScriptSource& file = *OpenedFile(sources, at.slot);

    std::string moved;
    if (p.dx != 0) moved = Moves(p.dx, "right", "left") + " (posX)";
    if (p.dy != 0) moved += (moved.empty() ? "" : " and ") + Moves(p.dy, "down", "up") + " (posY)";
    const std::string name = alongY ? "speedY" : "speedX";
    std::string m = std::string(afterWalk ? "after a walk, " : "") + "with no key held the character moves " + moved +
                    " each pass of " + PassLines(sources, p) + " (" + std::to_string(p.length) + " ticks a pass)";
    if (bySpeed) m += ", by the " + name + " of " + std::to_string(speed) + " set here";
    if (inherited) {
        const ScriptSource* from = OpenedFile(sources, writer.slot);
        m += ", by the " + name + " of " + std::to_string(speed) + " that " +
             (InFile(sources, writer) ? from->path + " line " + std::to_string(writer.step + 1) : std::string("a script")) +
             " set and this script never resets (set it first, e.g. " + std::to_string(100 + (alongY ? reg::speedY : reg::speedX)) +
             ",0)";
    }
    std::string leaves;
    for (size_t c = 0; c < placed.size(); ++c) {
        const int64_t tick = LeavesIn(p, int64_t{placed[c].r[reg::posX]} - placed[0].r[reg::posX],
                                      int64_t{placed[c].r[reg::posY]} - placed[0].r[reg::posY]);
        if (tick == 0) continue;
        leaves += std::string(leaves.empty() ? "character " : ", character ") + std::to_string(c) +
                  (leaves.empty() ? " leaves the " + std::to_string(winX) + " × " + std::to_string(winY) + " screen in tick " : " in tick ") +
                  std::to_string(tick + (afterWalk ? 1 : 0));
    }
    if (!leaves.empty()) m += (afterWalk ? ": walked in tick 1 only, " : ": ") + leaves;
    out.Add({file.path, at.step + 1, 1, Severity::Warning, FindingCode::Drift, m, Shown(file.lines[at.step])});
    return true;
}

// Alpha from which a pixel counts as opaque: the half-covered edge pixels an editor's smoothing
// leaves count, a faint shadow under the feet does not.
const unsigned char kOpaque = 128;

// The lowest row of a frame that holds an opaque pixel, as runs of opaque columns [from, to].
struct Foot {
    bool ok = false;
    std::vector<std::pair<int, int>> runs;
};

Foot LowestRow(const std::string& path) {
    Foot foot;
    TextureImage img = {};
    if (!DecodeTGAFile(&img, path.c_str()) || img.bpp != 32) {
        std::free(img.pixels);
        return foot;
    }
    // The first stored row is the bottom one on screen (the program ignores the descriptor bit).
    const size_t width = static_cast<size_t>(img.width), height = static_cast<size_t>(img.height);
    for (size_t y = 0; y < height && !foot.ok; ++y) {
        int from = -1;
        for (size_t x = 0; x <= width; ++x) {
            const bool opaque = x < width && img.pixels[(y * width + x) * 4 + 3] >= kOpaque;
            if (opaque && from < 0) from = static_cast<int>(x);
            if (!opaque && from >= 0) {
                foot.runs.push_back({from, static_cast<int>(x) - 1});
                from = -1;
            }
        }
        foot.ok = !foot.runs.empty();
    }
    std::free(img.pixels);
    return foot;
}

void Stride(const std::string& dir, const std::vector<ScriptSource>& sources, const FrameSlots& frames,
            const std::vector<WinObject>& placed, Findings& out) {
    const ScriptSource* walk = OpenedFile(sources, kWalk);
    if (walk == nullptr) return;
    Sim start;
    start.o = placed[0];
    const Pass p = RunUntilRepeat(start, Held::Right);
    if (!p.found) return;
    // The frames of one cycle in the order they are drawn, each once per showing.
    std::vector<int32_t> shown;
    for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
        const int32_t frame = p.ticks[t].o.r[reg::frame];
        if (p.ticks[t].o.r[reg::script] != kWalk) return;   // the cycle is not the walk's
        if (shown.empty() || shown.back() != frame) shown.push_back(frame);
    }
    if (shown.size() > 1 && shown.front() == shown.back()) shown.pop_back();
    if (shown.size() < 2) return;
    std::vector<Foot> feet;
    for (int32_t frame : shown) {
        if (frame < 1 || frame > FRAME_SLOTS || !frames.loaded[frame]) return;
        feet.push_back(LowestRow(dir + "/" + FramePath(frame)));
        if (!feet.back().ok) return;
    }
    // From one frame to the next, the foot on the ground moves back by the least backward move
    // of a run of the lowest row; a change with no backward move swaps the feet. The frames step,
    // a cycle, their mean backward move times the changes of frame.
    int64_t back = 0, moves = 0;
    for (size_t i = 0; i < feet.size(); ++i) {
        const Foot& a = feet[i];
        const Foot& b = feet[(i + 1) % feet.size()];
        int64_t best = 0;
        for (auto ra : a.runs) {
            for (auto rb : b.runs) {
                const int64_t d = int64_t{rb.first} + rb.second - ra.first - ra.second;   // twice the move
                if (d < 0 && (best == 0 || d > best)) best = d;
            }
        }
        if (best < 0) {
            back -= best;
            ++moves;
        }
    }
    if (moves == 0) return;
    const int64_t step = (back * static_cast<int64_t>(feet.size()) + moves) / (2 * moves);
    const int64_t script = p.dx;
    const int64_t diff = script > step ? script - step : step - script;
    out.stride = {true, script, step, static_cast<int>(shown.size()), static_cast<int>(p.length)};
    if (step == 0 || diff * 4 <= step) return;
    const Sim& end = p.ticks[p.first + p.length];
    StepAt at = end.speedWriter[0];
    if (!InFile(sources, at) || at.slot != kWalk) at = {kWalk, 0};
    if (walk->lines.empty()) return;
    std::string m = "feet slide: the script moves " + std::to_string(script) + " px a cycle, the frames step " +
                    std::to_string(step) + " px (" + std::to_string(shown.size()) + " frames in " +
                    std::to_string(p.length) + " ticks a cycle, each frame's lowest opaque pixel taken as the "
                    "foot on the ground)";
    out.Add({walk->path, at.step + 1, 1, Severity::Note, FindingCode::Stride, m, Shown(walk->lines[at.step])});
}

// With the right key held, a walk cycle that leaves posY changed: the character climbs or sinks
// as it walks. Said at the step that set the speedY it moves by, else at the first step of the
// cycle that moves it up or down.
void WalkDrift(const std::vector<ScriptSource>& sources, const std::vector<WinObject>& placed, Findings& out) {
    Sim start;
    start.o = placed[0];
    const Pass p = RunUntilRepeat(start, Held::Right);
    if (!p.found || p.dy == 0) return;
    for (size_t t = p.first + 1; t <= p.first + p.length; ++t) {
        if (p.ticks[t].o.r[reg::script] != kWalk) return;   // the cycle is not the walk's
    }
    const Sim& end = p.ticks[p.first + p.length];
    const int32_t speed = end.o.r[reg::speedY];
    StepAt at = speed != 0 ? end.speedWriter[1] : StepAt{};
    const bool bySpeed = InFile(sources, at);
    if (!bySpeed) at = FirstMover(sources, p, false);
    if (!InFile(sources, at)) return;
    const ScriptSource& file = *OpenedFile(sources, at.slot);
    std::string m = "with the right key held the walk moves the character " + Moves(p.dy, "down", "up") +
                    " (posY) each cycle of " + PassLines(sources, p) + " (" + std::to_string(p.length) +
                    " ticks a cycle)";
    if (bySpeed) m += ", by the speedY of " + std::to_string(speed) + " set here";
    m += std::string(": it ") + (p.dy < 0 ? "climbs" : "sinks") + " as it walks, " +
         std::to_string(p.dy < 0 ? -p.dy * 10 : p.dy * 10) + " px after 10 cycles; a walk on the ground keeps posY, " +
         (bySpeed ? "with speedY 0 (" + std::to_string(100 + reg::speedY) + ",0)" : std::string("its moves up and down taking each other back"));
    out.Add({file.path, at.step + 1, 1, Severity::Warning, FindingCode::WalkDrift, m, Shown(file.lines[at.step])});
}

}  // namespace

void CheckMotion(const std::string& dir, const std::vector<ScriptSource>& sources, const FrameSlots& frames,
                 Findings& out) {
    // The runs below act on the current state's characters and keys: they are put back after.
    const Run kept = CurrentProgram()->run;
    std::vector<WinObject> placed;
    for (int i = 0; i < TEMP_OC; ++i) placed.push_back(PlacedRecord(i));
    if (!Drift(sources, placed, false, out)) Drift(sources, placed, true, out);
    WalkDrift(sources, placed, out);
    Stride(dir, sources, frames, placed, out);
    CurrentProgram()->run = kept;
}
