// The independent model.
#include "model.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace model {

namespace {

// Reproduces script loading, key handling and script stepping on plain arrays, so that its results
// can be compared with the program's. Parse or Default fills the script slots and Place sets up
// the three characters. Then each tick needs a fixed order: key messages, Controls, then Advance
// for each character. Controls reads the key tables and picks scripts through Force, and Advance
// runs the chosen script. All of them share one World, and register arithmetic wraps to 32 bits.
typedef long long i64;

// Keeps the low 32 bits, so a sum past the range wraps: 2147483647 + 1 becomes -2147483648.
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
        // The index still advances, so a line without a comma leaves a 0,0 step and later steps
        // keep their line numbers.
        if (comma == std::string::npos) continue;
        i64 c = 0;
        bool neg = false;
        for (size_t k = 0; k < comma; ++k) {
            // Any byte but '-' counts as a digit here, so " 1" gives -16 * 10 + 1 = -159.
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
        // A step that sets a wait of 4 also uses up its first pass in the same call, so the next
        // step runs four calls later.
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
        // The step register is set one short because the increment below follows: with r[3] = 0 it
        // goes to -1, then 0. This also happens after an invalid step such as 904.
        if (n == 4) r[15] = W(i64(r[3]) - 1);
        if (n == 5 || n == 7) r[11] = W(i64(r[11]) + i64(operand) * r[13]);
        if (n == 6 || n == 8) r[12] = W(i64(r[12]) - operand);
        r[15] = W(i64(r[15]) + 1);
    }
}

void Force(World& w, int i, int n) {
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
            // A turn has just put 3 in r[4], so this leaves the turn script running.
            if (r[4] != 2 && r[4] != 3) { Force(w, i, 2); r[18] = W(i64(11) * r[13]); r[20] = -7; }
        } else if (r[4] != 0 && r[4] != 3) {
            Force(w, i, 0);
            r[18] = 0;
            r[20] = 0;
        }
    }
    // Releases take effect only after the controls have looked, so a key tapped between two ticks
    // still counts for one tick.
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
