// The program's data: the generator reproduces assets/ byte for byte, the frames have the TGA
// layout the loader accepts, and the figure stands where the controls' offsets expect it.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "actors/script.h"
#include "support/support.h"

namespace {

const int SIZE = 128;

std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> names = {"PNG9/hk01_01.png"};
    for (const ScriptFile& f : SCRIPT_FILES) names.push_back(f.path);
    for (const FrameName& f : FrameFiles()) names.push_back(f.path);
    return names;
}

// Alpha of picture pixel (x, y), y counted from the top, of a stored bottom-up TGA.
int Alpha(const std::vector<uint8_t>& tga, int x, int y) { return tga[18 + ((SIZE - 1 - y) * SIZE + x) * 4 + 3]; }

std::vector<uint8_t> Frame(const std::string& name) {
    std::vector<uint8_t> bytes;
    ReadBytes(SourcePath("assets/Data/" + name), bytes);
    return bytes;
}

// Lowest picture row with a pixel at least half covered.
int LowestRow(const std::vector<uint8_t>& tga) {
    for (int y = SIZE - 1; y >= 0; --y) {
        for (int x = 0; x < SIZE; ++x) {
            if (Alpha(tga, x, y) >= 128) return y;
        }
    }
    return -1;
}

TEST(Assets, GeneratorReproducesTheCommittedFiles) {
    TempDir out;
    ASSERT_EQ(RunCommand(BuildPath("stage-assetgen") + " " + out.path()), 0);
    for (const std::string& name : ExpectedFiles()) {
        const std::string made = out.path() + "/" + name;
        const std::string committed = SourcePath("assets/" + name);
        ASSERT_TRUE(PathExists(made)) << name;
        ASSERT_TRUE(PathExists(committed)) << name << " is not committed";
        // A PNG is compared by its pixels: zlib's compressed bytes may change with its version.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            PngImage a, b;
            ASSERT_TRUE(ReadPng(made, a, true)) << name;
            ASSERT_TRUE(ReadPng(committed, b, true)) << name;
            EXPECT_TRUE(a.width == b.width && a.height == b.height && a.pixels == b.pixels)
                << name << " differs from what the generator draws";
            continue;
        }
        std::vector<uint8_t> madeBytes, committedBytes;
        ASSERT_TRUE(ReadBytes(made, madeBytes)) << name;
        ASSERT_TRUE(ReadBytes(committed, committedBytes)) << name;
        EXPECT_TRUE(madeBytes == committedBytes) << name << " differs from what the generator writes";
    }
}

// The pictures of a .ico file of PNG entries, by their stated sizes; a failed check leaves
// fewer pictures than entries.
struct IcoEntry {
    int size;
    PngImage picture;
};
std::vector<IcoEntry> ReadIco(const std::string& path, const TempDir& tmp) {
    std::vector<uint8_t> ico;
    std::vector<IcoEntry> out;
    if (!ReadBytes(path, ico) || ico.size() < 6) return out;
    auto le = [&](size_t at, int bytes) {
        unsigned v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + ico[at + i];
        return v;
    };
    EXPECT_EQ(le(0, 2), 0u);
    EXPECT_EQ(le(2, 2), 1u) << "not an icon";
    const unsigned count = le(4, 2);
    for (unsigned i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const size_t e = 6 + 16 * i;
        const unsigned length = le(e + 8, 4), offset = le(e + 12, 4);
        if (offset > ico.size() || length > ico.size() - offset) break;
        const std::string name = "entry" + std::to_string(i) + ".png";
        IcoEntry entry = {ico[e] == 0 ? 256 : ico[e], {}};
        EXPECT_EQ(ico[e], ico[e + 1]) << "entry " << i << " is not square";
        EXPECT_EQ(le(e + 6, 2), 32u) << "entry " << i;
        tmp.Write(name, std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + length));
        if (!ReadPng(tmp / name, entry.picture, true)) break;
        out.push_back(entry);
    }
    return out;
}

// The Windows build's icon is the generator's, 16 to 256 px, each picture as large as its
// entry says, with the figure drawn (opaque pixels in the middle) and clear corners.
TEST(Assets, GeneratorReproducesTheCommittedIcon) {
    TempDir out;
    ASSERT_EQ(RunCommand(BuildPath("stage-assetgen") + " --icon " + (out / "stage.ico")), 0);
    const std::vector<IcoEntry> made = ReadIco(out / "stage.ico", out);
    const std::vector<IcoEntry> committed = ReadIco(SourcePath("windows/stage.ico"), out);
    const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    ASSERT_EQ(made.size(), sizes.size());
    ASSERT_EQ(committed.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const PngImage& a = made[i].picture;
        EXPECT_EQ(made[i].size, sizes[i]);
        EXPECT_EQ(a.width, sizes[i]);
        EXPECT_EQ(a.height, sizes[i]);
        EXPECT_TRUE(a.width == committed[i].picture.width && a.pixels == committed[i].picture.pixels)
            << "windows/stage.ico differs from what the generator draws";
        int opaque = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) opaque += a.At(x, y)[3] == 255;
        }
        EXPECT_GT(opaque, a.width * a.height / 10);
        EXPECT_EQ(a.At(0, 0)[3], 0);
        EXPECT_EQ(a.At(a.width - 1, a.height - 1)[3], 0);
    }
}

// The small icons are drawn at their own pixels, not averaged down: every pixel is opaque or
// clear (an averaged edge would be half covered); at 16 and 24 px the figure's one outline is a
// line one pixel wide: every pixel beside a clear one is the outline colour, and each pixel of
// that colour touches a clear one, at a side or a corner. The desktop's PNGs are the .ico's.
TEST(Assets, SmallIconsAreDrawnAtTheirOwnPixelsWithOnePixelLines) {
    TempDir out;
    ASSERT_EQ(RunCommand(BuildPath("stage-assetgen") + " --icon " + (out / "stage.ico")), 0);
    const std::vector<IcoEntry> icons = ReadIco(out / "stage.ico", out);
    ASSERT_EQ(icons.size(), 7u);
    for (size_t i = 0; i < icons.size(); ++i) {
        const PngImage& a = icons[i].picture;
        SCOPED_TRACE(icons[i].size);
        int partial = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) partial += a.At(x, y)[3] != 0 && a.At(x, y)[3] != 255;
        }
        if (icons[i].size <= 32) {
            EXPECT_EQ(partial, 0) << "half-covered pixels: averaged down, not drawn at its size";
        } else {
            EXPECT_GT(partial, 0) << "the large sizes are averaged down from the canvas";
        }
        if (icons[i].size > 24) continue;
        auto clear = [&](int x, int y) { return x < 0 || y < 0 || x >= a.width || y >= a.height || a.At(x, y)[3] == 0; };
        const uint8_t* line = nullptr;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (clear(x, y)) continue;
                const bool edge = clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1);
                const bool corner = clear(x - 1, y - 1) || clear(x + 1, y - 1) || clear(x - 1, y + 1) || clear(x + 1, y + 1);
                if (edge && line == nullptr) line = a.At(x, y);
                const bool isLine = line != nullptr && std::equal(line, line + 3, a.At(x, y));
                EXPECT_TRUE(!edge || isLine) << "pixel " << x << "," << y << " at the edge is not the outline";
                EXPECT_TRUE(!isLine || edge || corner) << "pixel " << x << "," << y << ": the outline is thicker";
            }
        }
        ASSERT_NE(line, nullptr);
    }
    for (int size : {16, 32, 48}) {
        ASSERT_EQ(RunCommand(BuildPath("stage-assetgen") + " --icon-png " + std::to_string(size) + " " +
                             (out / ("icon" + std::to_string(size) + ".png"))), 0);
        PngImage png;
        ASSERT_TRUE(ReadPng(out / ("icon" + std::to_string(size) + ".png"), png, true));
        const size_t at = size == 16 ? 0 : size == 32 ? 2 : 3;
        EXPECT_TRUE(png.width == size && png.pixels == icons[at].picture.pixels) << size;
    }
}

TEST(Assets, HoldNothingElse) {
    std::vector<std::string> expected = ExpectedFiles();
    std::set<std::string> wanted(expected.begin(), expected.end());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("assets"))) {
        if (!entry.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(entry.path(), SourcePath("assets")).string();
        EXPECT_TRUE(wanted.count(rel)) << "unexpected file assets/" << rel;
    }
}

TEST(Assets, FramesAreUncompressed32BitTgaWithRealAlpha) {
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0, 128, 0, 32, 8};
    for (const std::string& name : ExpectedFiles()) {
        if (name.rfind("Data/", 0) != 0) continue;
        std::vector<uint8_t> tga = Frame(name.substr(5));
        ASSERT_EQ(tga.size(), 18u + SIZE * SIZE * 4) << name;
        EXPECT_TRUE(std::equal(header.begin(), header.end(), tga.begin())) << name;
        int clear = 0, solid = 0, edge = 0;
        for (size_t i = 18 + 3; i < tga.size(); i += 4) {
            (tga[i] == 0 ? clear : tga[i] == 255 ? solid : edge)++;
        }
        EXPECT_GT(clear, SIZE * SIZE / 2) << name;
        EXPECT_GT(solid, 1000) << name;
        EXPECT_GT(edge, 100) << name << ": edges are not antialiased";
    }
}

// Standing and turning frames share one ground line with room below it; walking frames put
// the soles exactly 7 rows lower, since walking is drawn 7 pixels higher.
TEST(Assets, SolesStandOnOneGroundLine) {
    int stand = LowestRow(Frame("hk01_01.tga"));
    EXPECT_LE(stand, SIZE - 1 - 7 - 2) << "no room below the walking soles";
    for (const std::string& name : ExpectedFiles()) {
        if (name.rfind("Data/", 0) != 0) continue;
        bool walk = name.find("hk02") != std::string::npos;
        EXPECT_EQ(LowestRow(Frame(name.substr(5))), stand + (walk ? 7 : 0)) << name;
    }
}

// The front-facing turn frame is the figure's mirror image about its centre line, column 52:
// pixel x mirrors to pixel 103 - x.
TEST(Assets, FrontViewIsCentredOnColumn52) {
    std::vector<uint8_t> tga = Frame("hk03_02.tga");
    int mismatched = 0, covered = 0;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x <= 103; ++x) {
            if (Alpha(tga, x, y) > 0) ++covered;
            if (std::abs(Alpha(tga, x, y) - Alpha(tga, 103 - x, y)) > 8) ++mismatched;
        }
    }
    EXPECT_GT(covered, 1000);
    EXPECT_LT(mismatched, covered / 50);
}

}  // namespace
