// The checker's peer in its benchmark: a folder read as plainly as the program reads it at start,
// and no more: the three scripts through the program's loader and the 27 frames through its TGA
// decode, then exit. Run: build/stage-bench-parse DIR.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "actors/actors.h"
#include "actors/loader.h"
#include "app/program_state.h"
#include "gfx/frames.h"
#include "gfx/tga_decode.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stage-bench-parse DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto state = std::make_unique<ProgramState>();
    ProgramScope scope{*state};
    long steps = 0;
    for (const ScriptFile& f : SCRIPT_FILES) {
        const Script s = LoadScript((dir + "/" + f.path).c_str());
        for (int i = 0; i < SCRIPT_STEPS; ++i) steps += s.codes[i] != 0;
    }
    long pixels = 0;
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        TextureImage img = {};
        if (DecodeTGAFile(&img, (dir + "/" + FramePath(slot)).c_str())) pixels += long{img.width} * img.height;
        std::free(img.pixels);
    }
    std::printf("%ld steps, %ld pixels\n", steps, pixels);
    return 0;
}
