// The test image's check before SOIL: what it lets through SOIL loads, and what it refuses
// (the bomb, images past the bounds, broken or cut files, anything but a regular file) it
// refuses at once, without inflating past the declared size.
#include <gtest/gtest.h>
#include <SOIL/SOIL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gfx/png_check.h"
#include "png_bomb.h"
#include "support/support.h"

namespace {

using R = PngRefusal;

std::string AssetPng() { return ReadFile(std::string(STAGE_SOURCE_DIR) + "/assets/PNG9/hk01_01.png"); }

// The asset's chunks, split at the chunk boundaries after the signature.
std::vector<std::string> Chunks(const std::string& png) {
    std::vector<std::string> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = (size_t(uint8_t(png[at])) << 24) | (size_t(uint8_t(png[at + 1])) << 16) |
                              (size_t(uint8_t(png[at + 2])) << 8) | size_t(uint8_t(png[at + 3]));
        chunks.push_back(png.substr(at, 12 + length));
        at += 12 + length;
    }
    return chunks;
}

// The asset with its image data split over several IDAT chunks, as some encoders write it.
std::string AssetInManyIdats() {
    const std::string png = AssetPng();
    std::string out = png.substr(0, 8), data;
    for (const std::string& c : Chunks(png)) {
        if (c.compare(4, 4, "IDAT") == 0) data += c.substr(8, c.size() - 12);
    }
    for (const std::string& c : Chunks(png)) {
        if (c.compare(4, 4, "IDAT") == 0) continue;
        if (c.compare(4, 4, "IEND") == 0) {
            for (size_t at = 0; at < data.size(); at += 97) out += PngChunk("IDAT", data.substr(at, 97));
        }
        out += c;
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string WrongChecksum(std::string stream) {
    stream.back() = static_cast<char>(stream.back() ^ 1);
    return stream;
}

// An RGB image of zeros, its stream inflating to `inflated` bytes.
std::string Zeros(uint32_t w, uint32_t h, uint64_t inflated) { return PngOfZeros(w, h, inflated); }
uint64_t RgbSize(uint32_t w, uint32_t h) { return uint64_t(h) * (1 + uint64_t(w) * 3); }

struct Row {
    const char* what;
    std::string bytes;
    PngRefusal want;
};

std::vector<Row> Rows() {
    const std::string png = AssetPng();
    return {
        {"the program's own test image", png, R::None},
        {"its image data in many IDAT chunks", AssetInManyIdats(), R::None},
        {"2048 x 2048 zeros", Zeros(2048, 2048, RgbSize(2048, 2048)), R::None},
        {"grey and alpha 3 x 2", PngFile(IhdrBody(3, 2, 8, 4), {ZlibOfZeros(2 * (1 + 3 * 2))}), R::None},
        {"the bomb: 1 x 1 inflating to 1.1 GiB", PngBomb(), R::BadStream},
        {"a stream one byte longer than declared", Zeros(5, 4, RgbSize(5, 4) + 1), R::BadStream},
        {"a stream one byte shorter than declared", Zeros(5, 4, RgbSize(5, 4) - 1), R::BadStream},
        {"no zlib stream at all", PngFile(IhdrBody(2, 2, 8, 2), {"not zlib"}), R::BadStream},
        // Found by fuzzing: a broken code-length code on which SOIL's own inflater stops at an
        // assertion (so SOIL must never see it).
        {"a broken Huffman table", PngFile(IhdrBody(2, 2, 8, 2), {Unhex("78daedc100a0c200310100f54f6d0c1fa000000080b7010fa00001")}), R::BadStream},
        {"a stream with a wrong checksum", PngFile(IhdrBody(2, 2, 8, 2), {WrongChecksum(ZlibOfZeros(14))}), R::BadStream},
        {"8192 x 8192 zeros", Zeros(8192, 8192, RgbSize(8192, 8192)), R::TooLarge},
        {"2049 wide", Zeros(2049, 1, RgbSize(2049, 1)), R::TooLarge},
        {"2049 high", Zeros(1, 2049, RgbSize(1, 2049)), R::TooLarge},
        {"width 0", Zeros(0, 1, 1), R::TooLarge},
        {"2^31 x 2^31 declared", PngFile(IhdrBody(1u << 31, 1u << 31, 8, 2), {ZlibOfZeros(16)}), R::TooLarge},
        {"16 bits per sample", PngFile(IhdrBody(2, 2, 16, 2), {ZlibOfZeros(2 * (1 + 12))}), R::Unsupported},
        {"interlaced", PngFile(IhdrBody(2, 2, 8, 2, 1), {ZlibOfZeros(2 * (1 + 6))}), R::Unsupported},
        {"colour type 5", PngFile(IhdrBody(2, 2, 8, 5), {ZlibOfZeros(14)}), R::Unsupported},
        {"empty", "", R::NotPng},
        {"not a PNG", "GIF89a and some more bytes", R::NotPng},
        {"signature only", png.substr(0, 8), R::BadChunks},
        {"cut in half", png.substr(0, png.size() / 2), R::BadChunks},
        {"cut inside the last CRC", png.substr(0, png.size() - 2), R::BadChunks},
        {"no IEND", png.substr(0, png.size() - 12), R::BadChunks},
        {"no IDAT", png.substr(0, 33) + PngChunk("IEND", ""), R::BadChunks},
        {"IEND first", png.substr(0, 8) + PngChunk("IEND", ""), R::BadChunks},
        {"a chunk length past the file", png.substr(0, 33) + std::string("\x7f\xff\xff\xf0IDAT", 8), R::BadChunks},
    };
}

TEST(PngCheck, EachFileGetsItsVerdictAndSoilLoadsWhatPasses) {
    TempDir dir;
    for (const Row& row : Rows()) {
        EXPECT_EQ(CheckPngBytes(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size()),
                  row.want)
            << row.what;
        const std::string path = dir / "image.png";
        WriteFile(path, row.bytes);
        EXPECT_EQ(CheckPngFile(path.c_str()), row.want) << row.what << " (from its file)";
        if (row.want == R::None) {
            int w = 0, h = 0, channels = 0;
            unsigned char* pixels = SOIL_load_image(path.c_str(), &w, &h, &channels, SOIL_LOAD_AUTO);
            EXPECT_NE(pixels, nullptr) << row.what << ": " << SOIL_last_result();
            SOIL_free_image_data(pixels);
        }
    }
}

// What is not a regular file is never opened, so nothing blocks or reads without end; a file
// past the size bound is refused after reading one byte more than the bound.
TEST(PngCheck, OnlyRegularFilesWithinTheBoundAreRead) {
    TempDir dir;
    const std::string fifo = dir / "fifo.png", zero = dir / "zero.png", folder = dir / "folder.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(CheckPngFile(fifo.c_str()), R::CannotOpen);
    EXPECT_EQ(CheckPngFile(zero.c_str()), R::CannotOpen);
    EXPECT_EQ(CheckPngFile(folder.c_str()), R::CannotOpen);
    EXPECT_EQ(CheckPngFile((dir / "missing.png").c_str()), R::CannotOpen);
    const std::string big = dir / "big.png";
    WriteFile(big, AssetPng());
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(kMaxTestImageFile) + 1), 0);
    EXPECT_EQ(CheckPngFile(big.c_str()), R::FileTooLarge);
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(kMaxTestImageFile)), 0);
    EXPECT_EQ(CheckPngFile(big.c_str()), R::None) << "at the bound it is read whole; what follows IEND is ignored";
}

}  // namespace
