// The GIF writer: frames read back through giflib equal what was given (exactly when a frame
// has few colours, closely when it must be quantized), delays add up, and the movie loops.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/support.h"
#include "tools/lib/gif/gif_decode.h"
#include "tools/lib/gif/gif_encode.h"
#include "tools/lib/gif/gif_movie.h"
#include "tools/lib/gif/gif_runs.h"

namespace {

using Decoded = DecodedGif;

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

Decoded Decode(const std::string& path) {
    Decoded d;
    EXPECT_TRUE(DecodeGif(path, d)) << path;
    return d;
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

// n distinct colours, one per pixel from the top left (the rest black), moved along by shift.
std::vector<uint8_t> Colours(int n, int shift) {
    std::vector<uint8_t> rgba(W * H * 4, 0);
    for (int i = 0; i < W * H; ++i) rgba[i * 4 + 3] = 255;
    for (int i = 0; i < n; ++i) {
        uint8_t* px = &rgba[((i + shift) % (W * H)) * 4];
        px[0] = static_cast<uint8_t>(1 + i % 200);
        px[1] = static_cast<uint8_t>(i / 200 * 50 + 10);
        px[2] = static_cast<uint8_t>(i * 7);
    }
    return rgba;
}

// Up to 256 colours over the whole clip stay exact, also when the palette has no room left for
// a transparent entry; one more and the clip is quantized, closely.
TEST(GifMovie, ClipsOfAtMost256ColoursStayExact) {
    struct Case {
        int colours;  // black included
        int worst;    // largest channel difference allowed
    } cases[] = {{2, 0}, {255, 0}, {256, 0}, {257, 8}, {1200, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        TempDir dir;
        std::string path = dir.path() + "/movie.gif";
        GifMovie movie;
        ASSERT_TRUE(GifBegin(movie, path, W, H));
        std::vector<std::vector<uint8_t>> given;
        for (int f = 0; f < 4; ++f) {
            given.push_back(Colours(c.colours - 1, f * 37));
            GifAddFrame(movie, given.back().data(), 5);
        }
        ASSERT_TRUE(GifEnd(movie));
        Decoded d = Decode(path);
        ASSERT_EQ(d.screens.size(), given.size());
        for (size_t f = 0; f < given.size(); ++f) EXPECT_LE(MaxDifference(d.screens[f], given[f]), c.worst) << f;
        EXPECT_EQ(d.transparent[1] >= 0, c.colours != 256) << "transparent entry only where there is room";
    }
}

// Delays past the format's 65535 hundredths go on in pictures that change nothing.
TEST(GifMovie, LongDelaysAreKeptWhole) {
    TempDir dir;
    std::string path = dir.path() + "/movie.gif";
    GifMovie movie;
    ASSERT_TRUE(GifBegin(movie, path, W, H));
    std::vector<uint8_t> a = Square(2, 3), b = Square(30, 20);
    GifAddFrame(movie, a.data(), 60000);
    GifAddFrame(movie, a.data(), 60000);
    GifAddFrame(movie, b.data(), 7);
    ASSERT_TRUE(GifEnd(movie));
    Decoded d = Decode(path);
    EXPECT_EQ(d.delays, (std::vector<int>{65535, 54465, 7}));
    ASSERT_EQ(d.screens.size(), 3u);
    EXPECT_EQ(MaxDifference(d.screens[1], a), 0);
    EXPECT_EQ(MaxDifference(d.screens[2], b), 0);
}

// Coders side by side write the very bytes one coder writes, and the joined file reads back.
TEST(GifMovie, PicturesCodedInPartsJoinIntoTheSameFile) {
    GifPalette palette;
    for (int i = 0; i < 200; ++i) palette.rgb.insert(palette.rgb.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    palette.transparent = 199;
    std::vector<GifPicture> pictures;
    uint32_t seed = 99;
    for (int i = 0; i < 70; ++i) {
        GifPicture p;
        p.left = i % 7;
        p.top = i % 5;
        p.width = 1 + i % 40;
        p.height = 1 + i % 30;
        p.delayCs = i == 3 ? 70000 : 5;
        for (int k = 0; k < p.width * p.height; ++k) {
            seed = seed * 1103515245u + 12345u;
            p.indices.push_back(static_cast<uint8_t>((seed >> 16) % 200));
        }
        pictures.push_back(p);
    }
    std::vector<uint8_t> one, four;
    ASSERT_TRUE(EncodeGif(W, H, palette, pictures, 1, one));
    ASSERT_TRUE(EncodeGif(W, H, palette, pictures, 4, four));
    EXPECT_TRUE(one == four) << one.size() << " vs " << four.size() << " bytes";
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.path() + "/parts.gif", four));
    Decoded d = Decode(dir.path() + "/parts.gif");
    EXPECT_EQ(d.screens.size(), pictures.size() + 1) << "one more picture carries the long delay on";
    EXPECT_TRUE(d.loops);
}

// Pixels the screen shows already may be coded as themselves or as transparent: the coder's
// choice keeps every other pixel as it is, gives the same screens and a file no larger than
// coding all of them transparent (the plain choice) or all of them as themselves, on pictures
// of large unchanged areas over a few colours, as a moving sprite leaves them.
TEST(GifMovie, TransparentOrOwnEntryIsChosenForShorterCodes) {
    const int w = 120, h = 90, colours = 40;
    GifPalette palette;
    for (int i = 0; i <= colours; ++i) palette.rgb.insert(palette.rgb.end(), {uint8_t(i * 6), uint8_t(i * 3), 7});
    palette.transparent = colours;
    uint32_t seed = 5;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<GifPicture> chosen, clear, own;
    std::vector<uint8_t> screen(w * h, 0);
    for (int k = 0; k < 12; ++k) {
        GifPicture p;
        p.width = w;
        p.height = h;
        p.delayCs = 5;
        p.indices = screen;
        p.same.assign(screen.size(), k > 0 ? 1 : 0);
        const int x0 = static_cast<int>(next() % 80), y0 = static_cast<int>(next() % 50);
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = x0; x < x0 + 40; ++x) {
                const uint8_t v = static_cast<uint8_t>((x - x0) / 8 + (y - y0) / 10 * 5 + next() % 2);
                if (v == p.indices[y * w + x]) continue;
                p.indices[y * w + x] = v;
                p.same[y * w + x] = 0;
            }
        screen = p.indices;
        std::vector<uint8_t> out;
        ChooseRunIndices(p.indices, p.same, palette.transparent, 6, out);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE(out[i] == p.indices[i] || (p.same[i] && out[i] == palette.transparent)) << "pixel " << i;
        chosen.push_back(p);
        GifPicture c = p;
        for (size_t i = 0; i < c.indices.size(); ++i)
            if (c.same[i]) c.indices[i] = static_cast<uint8_t>(palette.transparent);
        c.same.clear();
        clear.push_back(c);
        own.push_back(p);
        own.back().same.clear();
    }
    std::vector<uint8_t> bytes[3];
    ASSERT_TRUE(EncodeGif(w, h, palette, chosen, 1, bytes[0]));
    ASSERT_TRUE(EncodeGif(w, h, palette, clear, 1, bytes[1]));
    ASSERT_TRUE(EncodeGif(w, h, palette, own, 1, bytes[2]));
    EXPECT_LE(bytes[0].size(), bytes[1].size());
    EXPECT_LE(bytes[0].size(), bytes[2].size());
    TempDir dir;
    Decoded d[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteFile(dir / ("c" + std::to_string(i) + ".gif"), bytes[i]));
        d[i] = Decode(dir / ("c" + std::to_string(i) + ".gif"));
    }
    EXPECT_TRUE(d[0].screens == d[1].screens);
    EXPECT_TRUE(d[0].screens == d[2].screens);
    std::printf("chosen %zu bytes, all transparent %zu, all own %zu\n", bytes[0].size(), bytes[1].size(),
                bytes[2].size());
}

// A changed pixel may be coded as a palette entry near its own: never further than the bound,
// never the transparent entry, never for a pixel the screen shows already (which stays itself or
// transparent); with bound 0 nothing changes, and with a bound the file is smaller.
TEST(GifMovie, NearEntriesKeepEachPixelWithinTheirBound) {
    const int w = 96, h = 64, colours = 120, bound = 12;
    GifPalette palette;
    for (int i = 0; i < colours; ++i) palette.rgb.insert(palette.rgb.end(), {uint8_t(i * 2), uint8_t(i), uint8_t(200 - i)});
    palette.rgb.insert(palette.rgb.end(), {255, 0, 255});
    palette.transparent = colours;
    const NearEntries near = MakeNearEntries(palette.rgb, palette.transparent, bound);
    ASSERT_EQ(near.of.size(), static_cast<size_t>(colours + 1));
    EXPECT_TRUE(near.of[colours].empty()) << "the transparent entry has no near ones";
    EXPECT_TRUE(MakeNearEntries(palette.rgb, palette.transparent, 0).of[5].empty());
    auto distance = [&](int a, int b) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(palette.rgb[a * 3 + c] - palette.rgb[b * 3 + c]);
        return d;
    };
    uint32_t seed = 17;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<uint8_t> screen(w * h, 3);
    size_t nearTaken = 0, lossyBytes = 0, exactBytes = 0;
    for (int k = 0; k < 10; ++k) {
        GifPicture p;
        p.width = w;
        p.height = h;
        p.indices = screen;
        p.same.assign(screen.size(), k > 0 ? 1 : 0);
        const int x0 = static_cast<int>(next() % 50), y0 = static_cast<int>(next() % 30);
        for (int y = y0; y < y0 + 30; ++y)
            for (int x = x0; x < x0 + 40; ++x) {
                // A noisy ramp: neighbours a few entries apart, as a quantized gradient gives.
                const uint8_t v = static_cast<uint8_t>((x - x0 + y - y0) * 3 / 2 + next() % 4);
                if (v == p.indices[y * w + x]) continue;
                p.indices[y * w + x] = v;
                p.same[y * w + x] = 0;
            }
        screen = p.indices;
        std::vector<uint8_t> lossless, lossy;
        ChooseRunIndices(p.indices, p.same, palette.transparent, 7, lossless);
        ChooseRunIndices(p.indices, p.same, palette.transparent, 7, lossy, &near);
        for (size_t i = 0; i < lossy.size(); ++i) {
            const int own = p.indices[i], got = lossy[i];
            if (got == own || (p.same[i] && got == palette.transparent)) continue;
            ASSERT_FALSE(p.same[i]) << "pixel " << i << " shown already took another entry";
            ASSERT_NE(got, palette.transparent) << "pixel " << i;
            ASSERT_LE(distance(own, got), bound) << "pixel " << i;
            nearTaken += 1;
        }
        std::vector<uint8_t> bytes[2];
        GifPicture a = p, b = p;
        a.indices = lossless;
        a.same.clear();
        b.indices = lossy;
        b.same.clear();
        ASSERT_TRUE(EncodeGif(w, h, palette, {a}, 1, bytes[0]));
        ASSERT_TRUE(EncodeGif(w, h, palette, {b}, 1, bytes[1]));
        exactBytes += bytes[0].size();
        lossyBytes += bytes[1].size();
    }
    EXPECT_GT(nearTaken, 100u) << "the ramps should give near entries their chance";
    EXPECT_LT(lossyBytes, exactBytes);
    std::printf("near entries taken %zu; %zu bytes against %zu lossless\n", nearTaken, lossyBytes, exactBytes);
}

// A file that cannot be made, or a screen size the format cannot hold: GifBegin says so, frames
// are ignored and GifEnd fails, twice over; a missing frame is ignored.
TEST(GifMovie, BadStartsFailCleanly) {
    TempDir dir;
    struct Case {
        std::string path;
        int width, height;
    } cases[] = {{"/dev/null/movie.gif", W, H}, {dir.path() + "/a.gif", 0, H},
                 {dir.path() + "/b.gif", W, -1}, {dir.path() + "/c.gif", 65536, 1},
                 {dir.path() + "/e.gif", 65535, 65535}};
    std::vector<uint8_t> a = Square(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GifMovie movie;
        EXPECT_FALSE(GifBegin(movie, c.path, c.width, c.height));
        GifAddFrame(movie, a.data(), 5);
        EXPECT_FALSE(GifEnd(movie));
        EXPECT_FALSE(GifEnd(movie));
    }
    GifMovie movie;
    ASSERT_TRUE(GifBegin(movie, dir.path() + "/d.gif", W, H));
    GifAddFrame(movie, nullptr, 5);
    GifAddFrame(movie, a.data(), 5);
    ASSERT_TRUE(GifEnd(movie));
    Decoded d = Decode(dir.path() + "/d.gif");
    ASSERT_EQ(d.screens.size(), 1u);
    EXPECT_EQ(MaxDifference(d.screens[0], a), 0);
}

}  // namespace
