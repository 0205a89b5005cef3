// The numbered frame sets: builds the paths Data/hk0S_NN.tga and loads them into slots 1 to 27.
#include "gfx/frames.h"

#include <cstdint>
#include <cstring>

#include "gfx/texture.h"

char frameTextC[32];
int TEMP_TL = 0;

void AddNum(int d, char* s) {
    size_t n = std::strlen(s);
    s[n + 1] = '\0';
    // Only the low 8 bits of 48 + d are kept; unsigned arithmetic keeps any d defined.
    s[n] = static_cast<char>(static_cast<unsigned char>((48u + static_cast<unsigned>(d)) & 0xFFu));
}

char* frameText(int set, int tens, int units) {
    std::memcpy(frameTextC, "Data/hk01_", 11);
    frameTextC[8] = static_cast<char>(static_cast<unsigned char>((48u + static_cast<unsigned>(set)) & 0xFFu));
    AddNum(tens, frameTextC);
    AddNum(units, frameTextC);
    std::strcat(frameTextC, ".tga");
    return frameTextC;
}

void LoadTexture(int set, int count) {
    for (int n = 1; n <= count; ++n) {
        char* path = frameText(set, n / 10, n % 10);
        // Slots are handed out by count; one that would fall outside the table is not loaded.
        int64_t slot = static_cast<int64_t>(TEMP_TL) + n;
        if (slot >= 1 && slot < TEXTURE_SLOTS) LoadTGA(&textures[slot], path);
    }
    TEMP_TL = static_cast<int>(static_cast<uint32_t>(TEMP_TL) + static_cast<uint32_t>(count));
}

void LoadTextures() {
    for (const FrameSet& f : FRAME_SETS) LoadTexture(f.set, f.count);
}
