// The random cases the model is checked on.
#include "random_case.h"

#include <windows.h>

#include <iterator>

#include "diag/messages.h"
#include "support/support.h"

// Turns a seed into a complete test case: three script files, a key timeline and the model's
// expected registers and log. Gen makes every random draw from one engine, so adding, removing or
// reordering a draw changes the cases that existing seeds give. MakeCase loads the files into the
// model, then plays the timeline on a copy and records one row per tick. LogKinds turns the
// program's log lines into the model's kinds, so that the two logs can be compared.
std::string Gen::Line() {
    int kind = Int(0, 99);
    if (kind < 75) return Step();
    if (kind < 90) return Noise(Int(0, 16));
    if (kind < 97) {  // overlong: padded before or after the step
        std::string step = Step();
        int pad = Int(100, 300);
        // Parse keeps 127 bytes, so 127 or more zeros in front push the comma out and the step is
        // lost, while 100 zeros leave it readable.
        if (kind < 94) return std::string(pad, '0') + step;
        return step + std::string(pad, Chance(50) ? ' ' : '1');
    }
    return "";
}

// Like real scripts, most files wait now and then and end by switching or looping.
std::string Gen::File() {
    std::vector<std::string> lines;
    // The long bodies lie around the 128 steps that a script holds, so some files have lines past
    // the limit.
    int body = Chance(8) ? Int(120, 140) : Int(0, 14);
    for (int i = 0; i < body; ++i) {
        lines.push_back(Chance(30) ? "101," + std::to_string(Int(1, 8)) : Line());
    }
    int end = Int(0, 99);
    // The other quarter have no such ending and can run on into zeroed steps, each logged as
    // invalid, until the step number reaches 128 and is out of range.
    if (end < 45) {
        lines.push_back("103," + std::to_string(Int(0, 3)));
        lines.push_back("104," + std::to_string(std::vector<int>{0, 0, 2, 3}[Int(0, 3)]));
    } else if (end < 75) {
        lines.push_back("101," + std::to_string(Int(1, 8)));
        lines.push_back("115,-1");
    }
    std::string f;
    for (size_t i = 0; i < lines.size(); ++i) {
        f += lines[i];
        if (i + 1 < lines.size() || Chance(70)) f += Chance(30) ? "\r\n" : "\n";
    }
    return f;
}

std::string Gen::Step() {
    static const int regs[] = {1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 4, 5, 6, 7, 8, 11, 12, 13, 13, 15,
                               15, 18, 19, 20, 0, 9, 42, 63, 64, 99};
    int r = regs[Int(0, std::size(regs) - 1)];
    int op = Chance(92) ? Int(1, 3) : std::vector<int>{0, 4, 9, -1, -3}[Int(0, 4)];
    // The register takes the sign of op so that division and remainder split the code again: -1
    // and 5 give -105, which splits into -1 and -5, while -95 would give 0 and -95.
    long long code = op * 100LL + (op < 0 ? -r : r);
    long long operand = Operand(r);
    std::string s = std::to_string(code) + "," + std::to_string(operand);
    if (Chance(10)) s += " step";
    return s;
}

long long Gen::Operand(int r) {
    if (Chance(2)) return Chance(50) ? 2147483647LL : -2147483648LL;
    switch (r) {
    case 1: return Chance(90) ? Int(1, 6) : Int(-2, 0);
    case 2: return Int(1, 27);
    case 3: return Chance(90) ? Int(0, 12) : std::vector<int>{-1, 127, 128}[Int(0, 2)];
    case 4: return Chance(92) ? Int(0, 3) : std::vector<int>{64, -1, 63}[Int(0, 2)];
    case 13: return std::vector<int>{-1, 1, 1, -1, 0, 2}[Int(0, 5)];
    case 15: return Int(-3, 14);
    default: return Int(-4, 4);
    }
}

std::string Gen::Noise(int len) {
    // The last "a" is a separate literal because a hex escape takes in every hex digit after it.
    static const char alphabet[] = "0123456789--,, +\r\t\x80\xff" "a";
    std::string s;
    for (int i = 0; i < len; ++i) s += alphabet[Int(0, sizeof alphabet - 1)];  // may be NUL
    return s;
}

static std::vector<KeyEvent> Timeline(Gen& g, int ticks) {
    const unsigned char keys[] = {'A', 'D', VK_LEFT, VK_RIGHT, 'J', 'L', 'W'};
    bool held[7] = {};
    std::vector<KeyEvent> events;
    for (int t = 0; t < ticks; ++t) {
        for (int k = 0; k < 7; ++k) {
            if (g.Chance(7)) {
                held[k] = !held[k];
                events.push_back({t, held[k], keys[k]});
            } else if (held[k] && g.Chance(5)) {
                events.push_back({t, true, keys[k]});  // auto-repeat
            } else if (!held[k] && g.Chance(2)) {
                events.push_back({t, true, keys[k]});  // a tap between two ticks
                events.push_back({t, false, keys[k]});
            }
        }
    }
    return events;
}

const char* const kScriptFiles[3] = {"Scripts/scr_idle.txt", "Scripts/scr_walk.txt",
                                     "Scripts/scr_turn.txt"};
// Runs parallel to kScriptFiles: file f is loaded into slot kScriptSlots[f].
const int kScriptSlots[3] = {0, 2, 3};

RandomCase MakeCase(unsigned seed, int ticks) {
    Gen g(seed);
    RandomCase c;
    model::World& w = c.loaded;
    for (int f = 0; f < 3; ++f) {
        c.present[f] = !g.Chance(12);
        // Drawn even for an absent file, so the draws that follow stay in step.
        c.files[f] = g.File();
        w.osc[kScriptSlots[f]] = c.present[f] ? model::Parse(c.files[f]) : model::Default();
        w.fails += !c.present[f];
    }
    c.events = Timeline(g, ticks);

    // A loop without a wait runs 8192 steps once, and logs as many lines if its steps are
    // invalid: cases with too many of those are marked heavy and left to the dedicated tests.
    model::World run = w;
    model::Place(run);
    size_t e = 0;
    for (int t = 0; t < ticks; ++t) {
        // Checked before each tick, so a heavy case ends with a short trace; callers must test
        // heavy before they index it.
        if (run.log.size() >= 20000 || run.steps >= 8000000) {
            c.heavy = true;
            break;
        }
        for (; e < c.events.size() && c.events[e].tick == t; ++e)
            model::KeyMessage(run, c.events[e].down, c.events[e].vk);
        model::Controls(run);
        for (int i = 0; i < 3; ++i) model::Advance(run, i);
        std::vector<int32_t> row;
        // Register n of character i lands at i * 64 + n, so r4 of character 2 is at 132.
        for (int i = 0; i < 3; ++i) row.insert(row.end(), run.obj[i], run.obj[i] + 64);
        c.trace.push_back(row);
    }
    c.log = run.log;
    return c;
}

std::vector<int> LogKinds(const std::vector<std::string>& lines) {
    std::vector<int> kinds;
    for (const std::string& l : lines) {
        if (l == LogLine(kErrInvalidAction)) kinds.push_back(model::kInvalid);
        else if (l == LogLine(kErrStepOutOfRange)) kinds.push_back(model::kRange);
        else if (l == LogLine(kErrNoWait)) kinds.push_back(model::kNoWait);
        else kinds.push_back(-1);
    }
    return kinds;
}

