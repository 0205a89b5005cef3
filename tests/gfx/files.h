// Test helpers for the gfx tests: hand-made TGA files and a working-directory switch, on top of
// the shared test helpers (TempDir and its Write).
#ifndef STAGE_TESTS_GFX_FILES_H
#define STAGE_TESTS_GFX_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "support/support.h"

using Bytes = std::vector<uint8_t>;

// A TGA as the loader accepts it: 18-byte header, then the given pixel bytes (stored order, BGR(A)).
Bytes MakeTga(int width, int height, int depth, const Bytes& pixels, uint8_t descriptor = 0);
// width x height pixels all stored as the same bytes (b, g, r) or (b, g, r, a).
Bytes SolidTga(int width, int height, const Bytes& pixel, uint8_t descriptor = 0);

// bytes with the byte at index at replaced by value.
inline Bytes With(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Makes dir the working directory for as long as the object lives.
class ChangeDir {
  public:
    explicit ChangeDir(const std::string& dir);
    ~ChangeDir();
    ChangeDir(const ChangeDir&) = delete;
    ChangeDir& operator=(const ChangeDir&) = delete;

  private:
    std::string previous_;
};

#endif
