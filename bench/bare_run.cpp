// stage-bench-bare DIR TICKS TRACE: the program's work of an image-less recorder run without any
// window, OpenGL or clock: in DIR, the log opened, the scripts loaded and the characters placed
// as at start-up, then every tick the controls and the interpreter, and the register trace
// written as stage-record writes it. The image-less benchmark runs it as the floor a whole
// process can reach, and checks that it writes the recorder's trace byte for byte.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "actors/actors.h"
#include "actors/character.h"
#include "actors/controls.h"
#include "actors/interpreter.h"
#include "actors/loader.h"
#include "actors/script.h"
#include "app/program_state.h"
#include "diag/log.h"
#include "input/keys.h"
#include "tools/lib/recording/trace.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stage-bench-bare DIR TICKS TRACE\n");
        return 2;
    }
    const long ticks = std::atol(argv[2]);
    TraceFile trace;
    if (!OpenTrace(trace, argv[3]) || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "stage-bench-bare: cannot write %s or enter %s\n", argv[3], argv[1]);
        return 1;
    }
    // A program state of its own, made current as WinMain does.
    static ProgramState state;
    ProgramScope scope(state);
    CreateLog();
    LoadScripts();
    PlaceCharacters();
    for (long tick = 1; tick <= ticks; ++tick) {
        ParseCommands();
        WinObject* characters = CurrentActors().OBJ;
        for (int i = 0; i < TEMP_OC; ++i) AdvanceScript(&characters[i]);
        for (int i = 0; i < TEMP_OC; ++i) WriteTraceRow(trace, static_cast<uint32_t>(tick), i, characters[i].r);
    }
    return CloseTrace(trace) ? 0 : 1;
}
