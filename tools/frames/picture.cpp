// Picks the reader by the file's first bytes: PNG through libpng, JPEG through libjpeg, TGA and
// BMP through stb_image.
#include "tools/frames/picture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/regular_file.h"

// why is set without the path, so a caller that wants the file named puts it in front, as
// LabelFont::Load does.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    // Only a regular file is read: a pipe would block the open until a writer came, and a
    // device such as /dev/zero would be read without end.
    struct stat st;
    // A failing stat is let through on purpose: the open below then fails too and its errno gives
    // the reason.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file (a pipe or a device?)";
        return false;
    }
    // Cleared so that an error left from an earlier call can't be reported as the reason for this
    // one.
    errno = 0;
    std::FILE* f = OpenRegularFile(path.c_str(), "rb");
    if (f == nullptr) {
        why = errno == ENOENT ? "no such file" : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    bytes.clear();
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + got);
    // The stream's error flag must be read before fclose, after which f is no longer valid. After
    // a read error, bytes still holds the part that was read.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) why = "cannot be read";
    return !bad;
}

std::string SizeProblem(uint64_t width, uint64_t height, uint64_t maxPixels) {
    if (width == 0 || height == 0) return "declares a size of " + std::to_string(width) + " × " + std::to_string(height);
    // The sides are tested first, so the product is at most 16384 * 16384 and can't overflow. With
    // the default limit 8192 × 2048 just passes and 8192 × 2049 is refused.
    if (width > static_cast<uint64_t>(kMaxSide) || height > static_cast<uint64_t>(kMaxSide) ||
        width * height > maxPixels)
        return "is " + std::to_string(width) + " × " + std::to_string(height) +
               " pixels, more than stage-frames reads (" + std::to_string(kMaxSide) + " a side, " +
               std::to_string(maxPixels) + " pixels in all)";
    return "";
}

bool ReadPicture(const std::string& path, Picture& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, why)) return false;
    // Caught here so that an empty file gets its own message instead of a decoder's.
    if (bytes.empty()) {
        why = "is empty";
        return false;
    }
    return DecodePicture(bytes, out, why);
}

bool DecodePicture(const std::vector<uint8_t>& bytes, Picture& out, std::string& why, uint64_t maxPixels) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const uint8_t kJpegStart[3] = {0xff, 0xd8, 0xff};
    const size_t n = bytes.size();
    if (n >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return DecodePng(bytes, out, why, maxPixels);
    if (n >= 3 && std::memcmp(bytes.data(), kJpegStart, 3) == 0) return DecodeJpeg(bytes, out, why, maxPixels);
    // A file cut inside the first bytes that name its kind.
    if (n > 0 && n < 8 && std::memcmp(bytes.data(), kPngSignature, n) == 0) {
        why = "is cut short: the PNG signature ends early";
        return false;
    }
    if (n > 1 && n < 3 && std::memcmp(bytes.data(), kJpegStart, n) == 0) {
        why = "is cut short: the JPEG start ends early";
        return false;
    }
    return DecodeOther(bytes, out, why, maxPixels);
}
