// The real loader, controls and interpreter against the independent model, on random script
// files and key timelines: register for register after every tick, and the same error lines.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/loader.h"
#include "app/keyboard.h"
#include "fixture.h"
#include "random_case.h"

// Only light cases count towards the 60: a heavy one moves on to the next seed, and the cap of
// 1000 keeps the search finite if too few qualify.
TEST_F(ActorsTest, MatchesTheModelOnRandomScriptsAndTimelines) {
    const int kTicks = 300;
    int ran = 0;
    for (unsigned seed = 1; ran < 60 && seed < 1000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomCase c = MakeCase(seed, kTicks);
        if (c.heavy) continue;
        ++ran;

        ResetState();
        std::remove("debug.log");
        // Files of the previous seed are removed even when this one has none, as a leftover would
        // load where the model counted a failure.
        for (int f = 0; f < 3; ++f) {
            std::remove(kScriptFiles[f]);
            if (c.present[f]) WriteFile(kScriptFiles[f], c.files[f]);
        }
        LoadScripts();
        ASSERT_EQ(CurrentScripts().scrLoadFail, c.loaded.fails);
        for (int slot = 0; slot < OSC_SLOTS; ++slot) {
            for (int i = 0; i < SCRIPT_STEPS; ++i) {
                ASSERT_EQ(CurrentScripts().OSC[slot].codes[i], c.loaded.osc[slot].code[i]) << "slot " << slot << " step " << i;
                ASSERT_EQ(CurrentScripts().OSC[slot].operands[i], c.loaded.osc[slot].opnd[i]) << "slot " << slot << " step " << i;
            }
        }
        PlaceCharacters();
        size_t e = 0;
        for (int t = 0; t < kTicks; ++t) {
            // The index e carries on from tick to tick, so the events must be sorted by tick.
            // Those of tick t go in before ParseCommands, which is where the model takes them.
            for (; e < c.events.size() && c.events[e].tick == t; ++e)
                WinProc(nullptr, c.events[e].down ? WM_KEYDOWN : WM_KEYUP, c.events[e].vk, 0);
            ParseCommands();
            for (int i = 0; i < TEMP_OC; ++i) AdvanceScript(&CurrentActors().OBJ[i]);
            for (int i = 0; i < 3; ++i)
                for (int n = 0; n < 64; ++n)
                    ASSERT_EQ(CurrentActors().OBJ[i].r[n], c.trace[t][i * 64 + n]) << "tick " << t + 1 << " obj " << i << " r" << n;
        }
        ASSERT_EQ(LogKinds(LogLines()), c.log);
    }
    EXPECT_GE(ran, 60);
}
