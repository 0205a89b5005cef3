// The characters' and scripts' values compared, and the stalled characters kept with the characters.
#include "actors/actors.h"

#include <algorithm>
#include <cstring>

namespace {

// The slot of obj in OBJ, or -1 for a record outside the table (compared by address one slot
// at a time: pointers into different arrays have no defined order).
int SlotOf(const WinObject* obj) {
    Actors& a = CurrentActors();
    for (int i = 0; i < OBJ_SLOTS; ++i) {
        if (obj == &a.OBJ[i]) return i;
    }
    return -1;
}

// The entry of the table of others that holds which (nullptr: a free entry), or null if none.
const WinObject** FindOther(const WinObject* which) {
    for (const WinObject*& other : CurrentActors().stalls.other) {
        if (other == which) return &other;
    }
    return nullptr;
}

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool operator==(const Actors& a, const Actors& b) {
    return SameBytes(a.OBJ, b.OBJ) && SameBytes(a.stalls.obj, b.stalls.obj) &&
           std::equal(a.stalls.other, a.stalls.other + STALL_OTHERS, b.stalls.other) &&
           a.stepPlace.obj == b.stepPlace.obj && a.stepPlace.script == b.stepPlace.script &&
           a.stepPlace.step == b.stepPlace.step;
}

bool operator==(const Scripts& a, const Scripts& b) {
    return SameBytes(a.OSC, b.OSC) && a.scrLoadFail == b.scrLoadFail && SameBytes(a.Line, b.Line);
}

bool IsStalled(const WinObject* obj) {
    const int slot = SlotOf(obj);
    return slot >= 0 ? CurrentActors().stalls.obj[slot] != 0 : FindOther(obj) != nullptr;
}

void Unstall(const WinObject* obj) {
    const int slot = SlotOf(obj);
    if (slot >= 0) {
        CurrentActors().stalls.obj[slot] = 0;
    } else if (const WinObject** entry = FindOther(obj)) {
        *entry = nullptr;
    }
}

// A record outside OBJ when the table of others is full stays unstalled: each of its calls then
// runs to the bound and logs once, which is still bounded.
void Stall(const WinObject* obj) {
    const int slot = SlotOf(obj);
    if (slot >= 0) {
        CurrentActors().stalls.obj[slot] = 1;
    } else if (const WinObject** free = FindOther(nullptr)) {
        *free = obj;
    }
}

void ClearStalls() { CurrentActors().stalls = Stalls{}; }
