// Writes a hostile PNG for the shell tests: "bomb" (1 × 1 declared, 1.1 GiB inflated) or
// "zeros" (8192 × 8192 pixels of zeros, about 200 MB inflated, 200 kB in the file).
// Usage: make_png bomb|zeros OUT
#include <cstdio>
#include <string>

#include "png_bomb.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_png bomb|zeros OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::string png;
    if (kind == "bomb") png = PngBomb();
    else if (kind == "zeros") png = PngOfZeros(8192, 8192, uint64_t(8192) * (1 + 8192 * 3));
    else return 2;
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return 1;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
