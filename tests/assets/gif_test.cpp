// The GIF writer: frames read back through giflib equal what was given (exactly when a frame
// has few colours, closely when it must be quantized), delays add up, and the movie loops.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/support.h"
#include "tools/gif/gif_movie.h"

namespace {

const int W = 64;
const int H = 48;

std::vector<uint8_t> Square(int left, int top) {
    std::vector<uint8_t> rgba(W * H * 4, 0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            uint8_t* px = &rgba[(y * W + x) * 4];
            bool in = x >= left && x < left + 10 && y >= top && y < top + 10;
            px[0] = in ? 220 : 0;
            px[1] = in ? 40 : 0;
            px[2] = in ? 30 : 0;
            px[3] = 255;
        }
    }
    return rgba;
}

// Every pixel its own colour: far more than a palette holds.
std::vector<uint8_t> Gradient() {
    std::vector<uint8_t> rgba(W * H * 4, 255);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            uint8_t* px = &rgba[(y * W + x) * 4];
            px[0] = static_cast<uint8_t>(x * 4);
            px[1] = static_cast<uint8_t>(y * 5);
            px[2] = static_cast<uint8_t>((x + y) * 2);
        }
    }
    return rgba;
}

struct Decoded {
    std::vector<std::vector<uint8_t>> screens;   // RGB after each image
    std::vector<int> delays;
    bool loops = false;
};

Decoded Decode(const std::string& path) {
    Decoded out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) return out;
    std::vector<uint8_t> screen(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb = {};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        out.delays.push_back(gcb.DelayTime);
        for (int e = 0; e < img.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = img.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) out.loops = true;
        }
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = img.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                int index = img.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor) continue;
                const GifColorType& c = map->Colors[index];
                uint8_t* px = &screen[((d.Top + y) * gif->SWidth + d.Left + x) * 3];
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
            }
        }
        out.screens.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// Largest difference of any channel between a decoded screen and an RGBA frame.
int MaxDifference(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& rgba) {
    int worst = 0;
    for (int i = 0; i < W * H; ++i) {
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(screen[i * 3 + c] - rgba[i * 4 + c]));
    }
    return worst;
}

TEST(GifMovie, FramesReadBackAsGiven) {
    TempDir dir;
    std::string path = dir.path() + "/movie.gif";
    GifMovie movie;
    ASSERT_TRUE(GifBegin(movie, path, W, H));
    std::vector<uint8_t> a = Square(2, 3), b = Square(30, 20), g = Gradient();
    GifAddFrame(movie, a.data(), 5);
    GifAddFrame(movie, b.data(), 5);
    GifAddFrame(movie, b.data(), 5);   // unchanged: lengthens the frame before
    GifAddFrame(movie, g.data(), 5);
    ASSERT_TRUE(GifEnd(movie));

    Decoded d = Decode(path);
    ASSERT_EQ(d.screens.size(), 3u);
    EXPECT_EQ(d.delays, (std::vector<int>{5, 10, 5}));
    EXPECT_TRUE(d.loops);
    EXPECT_EQ(MaxDifference(d.screens[0], a), 0);
    EXPECT_EQ(MaxDifference(d.screens[1], b), 0);
    EXPECT_LE(MaxDifference(d.screens[2], g), 24) << "quantized frame too far from its source";
}

TEST(GifMovie, LaterFramesHoldOnlyTheChangedBox) {
    TempDir dir;
    std::string path = dir.path() + "/movie.gif";
    GifMovie movie;
    ASSERT_TRUE(GifBegin(movie, path, W, H));
    std::vector<uint8_t> a = Square(2, 3), b = Square(4, 3);
    GifAddFrame(movie, a.data(), 5);
    GifAddFrame(movie, b.data(), 5);
    ASSERT_TRUE(GifEnd(movie));
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 2);
    const GifImageDesc& second = gif->SavedImages[1].ImageDesc;
    EXPECT_EQ(second.Left, 2);
    EXPECT_EQ(second.Top, 3);
    EXPECT_EQ(second.Width, 12);
    EXPECT_EQ(second.Height, 10);
    DGifCloseFile(gif, &error);
}

TEST(GifMovie, UnwritablePathFailsCleanly) {
    GifMovie movie;
    EXPECT_FALSE(GifBegin(movie, "/nonexistent-dir/movie.gif", W, H));
    std::vector<uint8_t> a = Square(0, 0);
    GifAddFrame(movie, a.data(), 5);
    EXPECT_FALSE(GifEnd(movie));
}

}  // namespace
