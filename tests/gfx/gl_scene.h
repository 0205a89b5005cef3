// An offscreen 640 x 480 OpenGL context made through the program's Win32 subset, set up as the
// program sets up its scene, and pixel read-back in window coordinates.
#ifndef STAGE_TESTS_GFX_GL_SCENE_H
#define STAGE_TESTS_GFX_GL_SCENE_H

#include <cstdint>
#include <ostream>

struct Rgb {
    int r, g, b;
};
inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};

// The program's window and current context, set up by its own InitializeGLScene: pixel
// projection (origin top left, y down), blending with source alpha, black clear colour.
bool OpenScene();
// Clears to black and empties the texture table (its textures deleted).
void ResetScene();
// The colour at window pixel (x, y), x right and y down from the top-left corner.
Rgb PixelAt(int x, int y);
// True when every channel differs by at most tolerance.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 3);

#endif
