// Test helpers for the gfx tests: a fresh temporary folder per test and hand-made TGA files.
#ifndef STAGE_TESTS_GFX_FILES_H
#define STAGE_TESTS_GFX_FILES_H

#include <cstdint>
#include <string>
#include <vector>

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

// A temporary folder that is removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes bytes to path() + "/" + name (folders in name are made) and returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

  private:
    std::string path_;
};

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
