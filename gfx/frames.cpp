// The numbered frame sets: builds the paths Data/hk0S_NN.tga and loads them into slots 1 to 27;
// the frame state compared.
#include "gfx/frames.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/run_folders.h"

namespace {

char Digit(unsigned d) {
    // Only the low 8 bits of 48 + d are kept; unsigned arithmetic keeps any d defined.
    return static_cast<char>(static_cast<unsigned char>((48u + d) & 0xFFu));
}

// The name frameText gives, written into out (at least 17 bytes).
void WriteFrameName(int set, int tens, int units, char* out) {
    static const char kStem[] = STAGE_FRAMES_FOLDER "/hk01_";
    std::memcpy(out, kStem, sizeof kStem);
    out[sizeof kStem - 3] = Digit(static_cast<unsigned>(set));  // the 1 of hk01_
    AddNum(tens, out);
    AddNum(units, out);
    std::strcat(out, ".tga");
}

// The frame files by slot, built once from the sets.
struct FrameNames {
    char path[FRAME_SLOTS + 1][32];
    FrameNames() : path() {
        int slot = 0;
        for (const FrameSet& f : FRAME_SETS) {
            for (int n = 1; n <= f.count; ++n) WriteFrameName(f.set, n / 10, n % 10, path[++slot]);
        }
    }
};

const FrameNames& Names() {
    static const FrameNames names;
    return names;
}

bool SameTexture(const TextureImage& a, const TextureImage& b) {
    return a.pixels == b.pixels && a.bpp == b.bpp && a.width == b.width && a.height == b.height &&
           a.texId == b.texId;
}

}  // namespace

bool operator==(const Frames& a, const Frames& b) {
    for (int i = 0; i < TEXTURE_SLOTS; ++i) {
        if (!SameTexture(a.textures[i], b.textures[i])) return false;
    }
    return a.TEMP_TL == b.TEMP_TL && std::memcmp(a.frameTextC, b.frameTextC, sizeof a.frameTextC) == 0;
}

void AddNum(int d, char* s) {
    size_t n = std::strlen(s);
    s[n + 1] = '\0';
    s[n] = Digit(static_cast<unsigned>(d));
}

char* frameText(int set, int tens, int units) {
    char* frameTextC = CurrentFrames().frameTextC;
    WriteFrameName(set, tens, units, frameTextC);
    return frameTextC;
}

void LoadTexture(int set, int count) {
    Frames& f = CurrentFrames();
    for (int n = 1; n <= count; ++n) {
        char* path = frameText(set, n / 10, n % 10);
        // Slots are handed out by count; one that would fall outside the table is not loaded.
        int64_t slot = static_cast<int64_t>(f.TEMP_TL) + n;
        if (slot >= 1 && slot < TEXTURE_SLOTS) LoadTGA(&f.textures[slot], path);
    }
    f.TEMP_TL = static_cast<int>(static_cast<uint32_t>(f.TEMP_TL) + static_cast<uint32_t>(count));
}

void LoadTextures() {
    for (const FrameSet& f : FRAME_SETS) LoadTexture(f.set, f.count);
}

void UnloadTextures() {
    Frames& f = CurrentFrames();
    for (TextureImage& t : f.textures) {
        if (t.texId != 0) {
            GLuint name = t.texId;
            glDeleteTextures(1, &name);
        }
        std::free(t.pixels);
        t = TextureImage{};
    }
    f.TEMP_TL = 0;
}

const char* FramePath(int slot) { return slot >= 1 && slot <= FRAME_SLOTS ? Names().path[slot] : nullptr; }

int FrameSlot(const std::string& path) {
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) {
        if (path == Names().path[slot]) return slot;
    }
    return 0;
}
