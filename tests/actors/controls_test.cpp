// The player controls: which script each key state and position gives a character, the walking
// bounds, the key release timing and that each key pair moves only its own character.
#include <windows.h>

#include <climits>
#include <cstring>

#include "actors/controls.h"
#include "app/keyboard.h"
#include "fixture.h"

namespace {

enum Keys { kNone, kL, kR, kBoth };

struct Case {
    const char* name;
    int32_t script, facing, posX;
    Keys keys;
    // Expected afterwards. forced: ForceScript ran (step and wait were set to 0).
    int32_t script2, facing2;
    bool forced;
    int32_t turnOffX, drawOffX, drawOffY;
};

// Before each case: step 5, wait 7, turnOffX 16, drawOffX 3, drawOffY 4.
const Case kCases[] = {
    {"idle, own direction: walks", 0, 1, 100, kR, 2, 1, true, 16, 11, -7},
    {"idle facing left, own direction: walks left", 0, -1, 100, kL, 2, -1, true, 16, -11, -7},
    {"idle, other direction: turns left", 0, 1, 100, kL, 3, -1, true, 0, 3, 4},
    {"idle, other direction: turns right", 0, -1, 100, kR, 3, 1, true, 24, 3, 4},
    {"walking on: the walk does not restart", 2, 1, 100, kR, 2, 1, false, 16, 3, 4},
    {"walking, other direction: turns", 2, 1, 100, kL, 3, -1, true, 0, 3, 4},
    {"turning, same direction: the turn is not cut", 3, -1, 100, kL, 3, -1, false, 16, 3, 4},
    {"turning, other direction: turns back", 3, -1, 100, kR, 3, 1, true, 24, 3, 4},
    {"other slot, own direction: walks", 7, 1, 100, kR, 2, 1, true, 16, 11, -7},
    {"walking, no key: stands", 2, 1, 100, kNone, 0, 1, true, 16, 0, 0},
    {"slot 1, no key: stands", 1, 1, 100, kNone, 0, 1, true, 16, 0, 0},
    {"other slot, no key: stands", 9, -1, 100, kNone, 0, -1, true, 16, 0, 0},
    {"idle, no key: left alone", 0, 1, 100, kNone, 0, 1, false, 16, 3, 4},
    {"turning, no key: left alone", 3, 1, 100, kNone, 3, 1, false, 16, 3, 4},
    {"both keys: stands", 2, 1, 100, kBoth, 0, 1, true, 16, 0, 0},
    {"both keys at 1..487: stands", 2, -1, 487, kBoth, 0, -1, true, 16, 0, 0},
    // Bounds: left needs posX > 0, right needs posX <= 487.
    {"posX 1, left: walks", 0, -1, 1, kL, 2, -1, true, 16, -11, -7},
    {"posX 0, left: stops", 2, -1, 0, kL, 0, -1, true, 16, 0, 0},
    {"posX 0, left, facing right: no turn", 0, 1, 0, kL, 0, 1, false, 16, 3, 4},
    {"posX -40, left: stops", 2, -1, -40, kL, 0, -1, true, 16, 0, 0},
    {"posX 487, right: walks", 0, 1, 487, kR, 2, 1, true, 16, 11, -7},
    {"posX 488, right: stops", 2, 1, 488, kR, 0, 1, true, 16, 0, 0},
    {"posX 488, right, facing left: no turn", 0, -1, 488, kR, 0, -1, false, 16, 3, 4},
    {"posX 0, right: walks away from the edge", 0, 1, 0, kR, 2, 1, true, 16, 11, -7},
    {"posX 488, left: walks away from the edge", 0, -1, 488, kL, 2, -1, true, 16, -11, -7},
    {"posX INT_MIN, right: allowed", 0, 1, INT32_MIN, kR, 2, 1, true, 16, 11, -7},
    {"posX INT_MAX, left: allowed", 0, -1, INT32_MAX, kL, 2, -1, true, 16, -11, -7},
    // Both keys past a bound always stop: nobody walks past a bound.
    {"posX 0, both keys, walking left: stands", 2, -1, 0, kBoth, 0, -1, true, 16, 0, 0},
    {"posX 0, both keys, idle: stays", 0, -1, 0, kBoth, 0, -1, false, 16, 3, 4},
    {"posX 488, both keys, walking right: stands", 2, 1, 488, kBoth, 0, 1, true, 16, 0, 0},
    {"posX 488, both keys, idle facing left: stays", 0, -1, 488, kBoth, 0, -1, false, 16, 3, 4},
};

void Press(unsigned char vk) { WinProc(nullptr, WM_KEYDOWN, vk, 0); }
void Release(unsigned char vk) { WinProc(nullptr, WM_KEYUP, vk, 0); }

}  // namespace

TEST_F(ActorsTest, ControlsCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            ResetState();
            PlaceCharacters();
            WinObject& o = CurrentActors().OBJ[i];
            o.r[reg::script] = c.script;
            o.r[reg::facing] = c.facing;
            o.r[reg::posX] = c.posX;
            o.r[reg::step] = 5;
            o.r[reg::wait] = 7;
            o.r[reg::drawOffX] = 3;
            o.r[reg::drawOffY] = 4;
            WinObject before = o;
            if (c.keys == kL || c.keys == kBoth) CurrentKeys().key[KC[i][2]] = 1;
            if (c.keys == kR || c.keys == kBoth) CurrentKeys().key[KC[i][3]] = 1;
            ParseCommands();
            EXPECT_EQ(o.r[reg::script], c.script2) << i;
            EXPECT_EQ(o.r[reg::facing], c.facing2) << i;
            EXPECT_EQ(o.r[reg::step], c.forced ? 0 : 5) << i;
            EXPECT_EQ(o.r[reg::wait], c.forced ? 0 : 7) << i;
            EXPECT_EQ(o.r[reg::turnOffX], c.turnOffX) << i;
            EXPECT_EQ(o.r[reg::drawOffX], c.drawOffX) << i;
            EXPECT_EQ(o.r[reg::drawOffY], c.drawOffY) << i;
            for (int n : {reg::posX, reg::posY, reg::frame, reg::entry, reg::speedX})
                EXPECT_EQ(o.r[n], before.r[n]) << i;
        }
    }
}

TEST_F(ActorsTest, KeyTable) {
    const unsigned char rows[3][8] = {{0x57, 0x53, 0x41, 0x44, 0x56, 0, 0, 0},
                                      {0x26, 0x28, 0x25, 0x27, 0x5D, 0, 0, 0},
                                      {0x49, 0x4B, 0x4A, 0x4C, 0x4E, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(KC, rows, sizeof rows), 0);
    for (int i = 3; i < 16; ++i)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(KC[i][k], 0);
}

// Every key alone, on three idle characters facing right: only the owner of a left or right
// key reacts; the up, down and fifth keys do nothing.
TEST_F(ActorsTest, EachKeyPairMovesOnlyItsOwnCharacter) {
    struct Row {
        unsigned char vk;
        int owner;      // -1: nobody
        int32_t script; // the owner's script afterwards
    };
    const Row rows[] = {{'A', 0, 3},        {'D', 0, 2},     {VK_LEFT, 1, 3}, {VK_RIGHT, 1, 2},
                        {'J', 2, 3},        {'L', 2, 2},     {'W', -1, 0},    {'S', -1, 0},
                        {'V', -1, 0},       {VK_UP, -1, 0},  {VK_DOWN, -1, 0}, {VK_APPS, -1, 0},
                        {'I', -1, 0},       {'K', -1, 0},    {'N', -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vk);
        ResetState();
        PlaceCharacters();
        WinObject start[3] = {CurrentActors().OBJ[0], CurrentActors().OBJ[1], CurrentActors().OBJ[2]};
        Press(row.vk);
        ParseCommands();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CurrentActors().OBJ[i].r[reg::script], i == row.owner ? row.script : 0) << i;
            if (i != row.owner) {
                EXPECT_EQ(std::memcmp(&CurrentActors().OBJ[i], &start[i], sizeof(WinObject)), 0);
            }
        }
    }
}

TEST_F(ActorsTest, SlotsBeyondTheActiveCharactersAreNeverTouched) {
    PlaceCharacters();
    CurrentActors().OBJ[5].r[reg::script] = 2;  // would be stood idle, were it handled
    for (int vk = 1; vk < 255; ++vk) CurrentKeys().key[vk] = 1;
    ParseCommands();
    ParseCommands();
    EXPECT_EQ(CurrentActors().OBJ[5].r[reg::script], 2);
    for (int i = 3; i < OBJ_SLOTS; ++i) {
        for (int n = 0; n < 64; ++n) {
            if (i != 5 || n != reg::script) {
                EXPECT_EQ(CurrentActors().OBJ[i].r[n], 0);
            }
        }
    }
}

// A key counts as down from its key-down to the end of the first controls step after its
// key-up: D held over ticks 1 and 2, released before tick 3, seen down in tick 3 too.
TEST_F(ActorsTest, ReleaseTakesEffectOneControlsStepLate) {
    PlaceCharacters();
    struct Tick {
        int press, release;  // messages before the tick: 'D' key-down / key-up (0 = none)
        int32_t script;      // character 0's script after the controls
        unsigned char down;  // key['D'] after the key release
    };
    const Tick ticks[] = {
        {'D', 0, 2, 1}, {0, 0, 2, 1}, {0, 'D', 2, 0}, {0, 0, 0, 0},
        {'D', 'D', 2, 0},  // a tap between two ticks is seen by exactly one controls step
        {0, 0, 0, 0},
        {'D', 0, 2, 1},    // pressed, released and pressed again before the next tick: held
    };
    for (size_t t = 0; t < std::size(ticks); ++t) {
        SCOPED_TRACE(t);
        if (ticks[t].press) Press(ticks[t].press);
        if (ticks[t].release) Release(ticks[t].release);
        if (t == 6) {
            Release('D');
            Press('D');
        }
        ParseCommands();
        EXPECT_EQ(CurrentActors().OBJ[0].r[reg::script], ticks[t].script);
        EXPECT_EQ(CurrentKeys().key['D'], ticks[t].down);
    }
}

TEST_F(ActorsTest, KeyReleaseClearsEveryReleasedCode) {
    for (int vk = 0; vk < 256; ++vk) {
        CurrentKeys().key[vk] = 1;
        CurrentKeys().rel[vk] = vk % 2;
    }
    ParseCommands();
    for (int vk = 0; vk < 256; ++vk) {
        EXPECT_EQ(CurrentKeys().key[vk], vk % 2 ? 0 : 1) << vk;
        EXPECT_EQ(CurrentKeys().rel[vk], vk % 2) << vk;
    }
}
