// Saving, restoring and clearing the program's globals for the viewer's snapshots and reloads.
#include "tools/view/program_state.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "actors/script.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "input/keys.h"

// The sizes are those of the globals, so the fields of ProgramState must be at least as large.
// RestoreProgramState copies the same four back.
ProgramState SaveProgramState() {
    ProgramState s;
    std::memcpy(s.obj, OBJ, sizeof OBJ);
    std::memcpy(s.key, key, sizeof key);
    std::memcpy(s.rel, rel, sizeof rel);
    s.stalls = stalls;
    return s;
}

void RestoreProgramState(const ProgramState& s) {
    std::memcpy(OBJ, s.obj, sizeof OBJ);
    std::memcpy(key, s.key, sizeof key);
    std::memcpy(rel, s.rel, sizeof rel);
    stalls = s.stalls;
}

void ClearTextures() {
    for (TextureImage& t : textures) {
        if (t.texId != 0) {
            GLuint name = t.texId;
            glDeleteTextures(1, &name);
        }
        // Freed apart from the texture, as an entry may have one without the other; free accepts
        // null. Resetting the entry then keeps a second call from releasing either again.
        std::free(t.pixels);
        t = TextureImage{};
    }
    TEMP_TL = 0;
}

void ClearProgramState() {
    std::memset(OBJ, 0, sizeof OBJ);
    std::memset(key, 0, sizeof key);
    std::memset(rel, 0, sizeof rel);
    ClearStalls();
    // OSC and scrLoadFail are not part of ProgramState, so restoring a snapshot leaves them alone.
    std::memset(OSC, 0, sizeof OSC);
    scrLoadFail = 0;
}
