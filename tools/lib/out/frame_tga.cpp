// The frame file's 18-byte header and its rows, bottom row first.
#include "tools/lib/out/frame_tga.h"

std::vector<uint8_t> FrameTgaBytes(const uint8_t* rgba) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    // Width, then height, low byte first: 128 is stored as 0x80, 0x00.
    out[12] = kFrameSide & 0xff;
    out[13] = kFrameSide >> 8;
    out[14] = kFrameSide & 0xff;
    out[15] = kFrameSide >> 8;
    out[16] = 32;
    out[17] = 8;
    out.reserve(18 + static_cast<size_t>(kFrameSide) * kFrameSide * 4);
    for (int y = kFrameSide - 1; y >= 0; --y) {
        for (int x = 0; x < kFrameSide; ++x) {
            // y counts from the top of rgba, so with a side of 128 the first pixel written is at
            // byte 127 * 128 * 4 = 65024.
            const uint8_t* p = rgba + (static_cast<size_t>(y) * kFrameSide + x) * 4;
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return out;
}
