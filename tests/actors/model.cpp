// The independent model and the random cases it is checked on.
#include "model.h"
#include "diag/messages.h"
#include "support/support.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace model {

namespace {

typedef long long i64;

int32_t W(i64 v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v))); }

}  // namespace

// Lines end after LF; a line keeps at most 127 bytes with its LF; its text ends at a NUL.
Scr Parse(const std::string& bytes) {
    Scr s;
    size_t pos = 0;
    for (int i = 0; i < 128 && pos < bytes.size(); ++i) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string line = bytes.substr(pos, std::min<size_t>(end - pos, 127));
        pos = end;
        line = line.substr(0, line.find('\0'));
        size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        i64 c = 0;
        bool neg = false;
        for (size_t k = 0; k < comma; ++k) {
            if (line[k] == '-') neg = true;
            else c = W(c * 10 + (static_cast<signed char>(line[k]) - 48));
        }
        s.code[i] = neg ? W(-c) : W(c);
        i64 o = 0;
        neg = false;
        for (size_t k = comma + 1; k < line.size(); ++k) {
            char ch = line[k];
            if (ch == '-') neg = true;
            else if (ch >= '0' && ch <= '9') o = W(o * 10 + (ch - '0'));
            else break;
        }
        s.opnd[i] = neg ? W(-o) : W(o);
    }
    return s;
}

static void Speeds(int32_t* r) {
    r[11] = W(i64(r[11]) + i64(r[5]) * r[13]);
    r[12] = W(i64(r[12]) - r[6]);
}

// A call runs steps until one leaves a positive wait; at 8192 steps it logs and stalls the
// character, whose calls are then waiting passes only.
void Advance(World& w, int i) {
    int32_t* r = w.obj[i];
    for (int taken = 0;; ++taken) {
        if (r[1] > 0 || w.stalled[i]) {
            if (r[1] > 0) r[1] -= 1;
            w.steps += taken;
            Speeds(r);
            return;
        }
        if (taken == 8192) {
            w.log.push_back(kNoWait);
            w.stalled[i] = true;
            w.steps += taken;
            Speeds(r);
            return;
        }
        if (r[4] < 0 || r[4] > 63 || r[15] < 0 || r[15] > 127) {
            w.log.push_back(kRange);
            w.steps += taken;
            Speeds(r);
            return;
        }
        const int32_t code = w.osc[r[4]].code[r[15]];
        const int32_t operand = w.osc[r[4]].opnd[r[15]];
        const int32_t op = code / 100, n = code % 100;
        if (op >= 1 && op <= 3 && n >= 0 && n < 64) {
            if (op == 1) r[n] = operand;
            if (op == 2) r[n] = W(i64(r[n]) + operand);
            if (op == 3) r[n] = W(i64(r[n]) - operand);
        } else {
            w.log.push_back(kInvalid);
        }
        if (n == 4) r[15] = W(i64(r[3]) - 1);
        if (n == 5 || n == 7) r[11] = W(i64(r[11]) + i64(operand) * r[13]);
        if (n == 6 || n == 8) r[12] = W(i64(r[12]) - operand);
        r[15] = W(i64(r[15]) + 1);
    }
}

static void Force(World& w, int i, int n) {
    int32_t* r = w.obj[i];
    r[4] = n;
    r[15] = 0;
    r[1] = 0;
    w.stalled[i] = false;
}

void KeyMessage(World& w, bool down, unsigned char vk) {
    if (down) {
        w.key[vk] = 1;
        w.rel[vk] = 0;
    } else {
        w.rel[vk] = 1;
    }
}

void Controls(World& w) {
    const int keys[3][2] = {{'A', 'D'}, {VK_LEFT, VK_RIGHT}, {'J', 'L'}};
    for (int i = 0; i < 3; ++i) {
        int32_t* r = w.obj[i];
        bool L = w.key[keys[i][0]], R = w.key[keys[i][1]];
        bool la = L && r[11] > 0, ra = R && r[11] <= 487;
        bool move = (la != ra) && !(L && R);
        if (move) {
            if (L && !R && r[13] != -1) { r[13] = -1; Force(w, i, 3); r[19] = 0; }
            if (R && !L && r[13] != 1) { r[13] = 1; Force(w, i, 3); r[19] = 24; }
            if (r[4] != 2 && r[4] != 3) { Force(w, i, 2); r[18] = W(i64(11) * r[13]); r[20] = -7; }
        } else if (r[4] != 0 && r[4] != 3) {
            Force(w, i, 0);
            r[18] = 0;
            r[20] = 0;
        }
    }
    for (int k = 0; k < 256; ++k)
        if (w.rel[k]) w.key[k] = 0;
}

void Place(World& w) {
    const int32_t pos[3][2] = {{100, 54}, {250, 182}, {150, 310}};
    for (int i = 0; i < 3; ++i) {
        std::fill(w.obj[i], w.obj[i] + 64, 0);
        w.obj[i][2] = 1; w.obj[i][13] = 1; w.obj[i][19] = 16; w.obj[i][42] = 128; w.obj[i][43] = 128;
        w.obj[i][11] = pos[i][0];
        w.obj[i][12] = pos[i][1];
    }
}

Scr Default() {
    Scr s;
    const int c[] = {102, 101, 102, 101, 103, 104}, o[] = {1, 30, 2, 30, 0, 0};
    for (int i = 0; i < 6; ++i) { s.code[i] = c[i]; s.opnd[i] = o[i]; }
    return s;
}

}  // namespace model

std::string Gen::Line() {
    int kind = Int(0, 99);
    if (kind < 75) return Step();
    if (kind < 90) return Noise(Int(0, 16));
    if (kind < 97) {  // overlong: padded before or after the step
        std::string step = Step();
        int pad = Int(100, 300);
        if (kind < 94) return std::string(pad, '0') + step;
        return step + std::string(pad, Chance(50) ? ' ' : '1');
    }
    return "";
}

// Like real scripts, most files wait now and then and end by switching or looping.
std::string Gen::File() {
    std::vector<std::string> lines;
    int body = Chance(8) ? Int(120, 140) : Int(0, 14);
    for (int i = 0; i < body; ++i) {
        lines.push_back(Chance(30) ? "101," + std::to_string(Int(1, 8)) : Line());
    }
    int end = Int(0, 99);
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
const int kScriptSlots[3] = {0, 2, 3};

RandomCase MakeCase(unsigned seed, int ticks) {
    Gen g(seed);
    RandomCase c;
    model::World& w = c.loaded;
    for (int f = 0; f < 3; ++f) {
        c.present[f] = !g.Chance(12);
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
        if (run.log.size() >= 20000 || run.steps >= 8000000) {
            c.heavy = true;
            break;
        }
        for (; e < c.events.size() && c.events[e].tick == t; ++e)
            model::KeyMessage(run, c.events[e].down, c.events[e].vk);
        model::Controls(run);
        for (int i = 0; i < 3; ++i) model::Advance(run, i);
        std::vector<int32_t> row;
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

