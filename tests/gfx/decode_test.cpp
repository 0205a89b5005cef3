// TGA decoding without OpenGL: the failure table on real files and memory with the reason of each
// refusal, pixel order, short and unseekable streams, and the frame file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "files.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "gfx/tga_decode.h"

namespace {

// Serves by its address alone, as the pixels a record already held. It is static storage, so a
// record still pointing here must not reach free.
unsigned char sentinelByte;
// A record that is not empty, so every field the loader writes shows.
const TextureImage kBefore = {&sentinelByte, 7, -5, -6, 99};

// Compares the pixel pointers, not the bytes behind them, so a pointer left alone, one set to null
// and a new buffer count as three different outcomes.
bool Same(const TextureImage& a, const TextureImage& b) {
    return a.pixels == b.pixels && a.bpp == b.bpp && a.width == b.width && a.height == b.height &&
           a.texId == b.texId;
}

// Text for failure messages; the pixel pointer is put in words because a raw address would not
// tell the reader whether the loader had touched it.
std::string Show(const TextureImage& t) {
    char text[128];
    std::snprintf(text, sizeof text, "{pixels %s, bpp %u, width %d, height %d, texId %u}",
                  t.pixels == nullptr ? "null" : t.pixels == &sentinelByte ? "before" : "new",
                  t.bpp, t.width, t.height, t.texId);
    return text;
}

// 4 x 3 at 32 bits: 48 bytes of pixel data after the header.
Bytes Valid() { return SolidTga(4, 3, {1, 2, 3, 4}); }

// Works on its own copy. Cut(Valid(), 18 + 47) keeps the 18-byte header and 47 of the 48 pixel
// bytes, one short of a whole picture.
Bytes Cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// The record expected after a refusal. The texture name is taken from kBefore because no refusal
// may change it.
TextureImage Fields(unsigned char* pixels, uint32_t bpp, int32_t w, int32_t h) {
    return {pixels, bpp, w, h, kBefore.texId};
}

// The text in what is also the key of the reason map in a later test, so a row renamed or added
// here needs the same change there.
struct FailureRow {
    const char* what;
    Bytes file;
    TextureImage after;
};

// The expected records show how far the decode got. A bad or short header changes nothing; a zero
// size or wrong depth leaves width and height written but the old bpp and pixels; a side above
// 8192 has bpp written too; short pixel data also sets pixels to null. The cuts are one byte below
// the need: 5 x 3 at 24 bits takes 45 bytes and gets 44, 1024 x 512 at 32 bits takes 2 << 20.
std::vector<FailureRow> FailureTable() {
    unsigned char* before = kBefore.pixels;
    return {
        {"empty file", {}, kBefore},
        {"11 header bytes", Cut(Valid(), 11), kBefore},
        {"image ID present", With(Valid(), 0, 1), kBefore},
        {"colour map present", With(With(Valid(), 1, 1), 2, 1), kBefore},
        {"run-length encoded", With(Valid(), 2, 10), kBefore},
        {"grey-scale", With(Valid(), 2, 3), kBefore},
        {"colour-map first entry", With(Valid(), 3, 1), kBefore},
        {"colour-map length", With(Valid(), 6, 1), kBefore},
        {"colour-map entry size", With(Valid(), 7, 24), kBefore},
        {"x origin", With(Valid(), 8, 1), kBefore},
        {"y origin", With(Valid(), 11, 1), kBefore},
        {"header ends after 12 bytes", Cut(Valid(), 12), kBefore},
        {"header ends after 17 bytes", Cut(Valid(), 17), kBefore},
        {"width 0", With(With(Valid(), 12, 0), 13, 0), Fields(before, 7, 0, 3)},
        {"height 0", With(With(Valid(), 14, 0), 15, 0), Fields(before, 7, 4, 0)},
        {"depth 16", With(Valid(), 16, 16), Fields(before, 7, 4, 3)},
        {"depth 8", With(Valid(), 16, 8), Fields(before, 7, 4, 3)},
        {"width 0 and depth 16", With(With(Valid(), 12, 0), 16, 16), Fields(before, 7, 0, 3)},
        {"pixel data one byte short", Cut(Valid(), 18 + 47), Fields(nullptr, 32, 4, 3)},
        {"no pixel data", Cut(Valid(), 18), Fields(nullptr, 32, 4, 3)},
        {"24-bit odd width one byte short", Cut(SolidTga(5, 3, {1, 2, 3}), 18 + 44),
         Fields(nullptr, 24, 5, 3)},
        {"large image one byte short", Cut(SolidTga(1024, 512, {1, 2, 3, 4}), 18 + (2 << 20) - 1),
         Fields(nullptr, 32, 1024, 512)},
        {"8192 x 8192 x 32 declared in 30 bytes",
         MakeTga(8192, 8192, 32, Bytes(12, 0)), Fields(nullptr, 32, 8192, 8192)},
        {"8193 wide", MakeTga(8193, 1, 32, Bytes(8193 * 4, 0)), Fields(before, 32, 8193, 1)},
        {"8193 high", MakeTga(1, 8193, 24, Bytes(8193 * 3, 0)), Fields(before, 24, 1, 8193)},
        {"65535 x 65535 x 32 declared in 30 bytes",
         MakeTga(65535, 65535, 32, Bytes(12, 0)), Fields(before, 32, 65535, 65535)},
        {"width and height read little-endian",
         Cut(MakeTga(0x0102, 0x0304, 24, {}), 18), Fields(nullptr, 24, 0x0102, 0x0304)},
    };
}

// Each row starts from a fresh kBefore and overwrites the same file, so no result carries over
// from the row before.
TEST(TgaFailure, FileRowsLeaveTheRecordAsSaid) {
    TempDir dir;
    for (const FailureRow& row : FailureTable()) {
        TextureImage image = kBefore;
        std::string path = dir.Write("f.tga", row.file);
        EXPECT_EQ(LoadTGA(&image, path.c_str()), 0) << row.what;
        EXPECT_TRUE(Same(image, row.after)) << row.what << ": got " << Show(image) << ", want "
                                            << Show(row.after);
    }
}

// Runs the same table without files, which holds both ways in to one contract. The empty row
// passes size 0, with a data pointer that may be null.
TEST(TgaFailure, MemoryRowsLeaveTheRecordAsFilesDo) {
    for (const FailureRow& row : FailureTable()) {
        TextureImage image = kBefore;
        EXPECT_EQ(DecodeTGAMemory(&image, row.file.data(), row.file.size()), 0) << row.what;
        EXPECT_TRUE(Same(image, row.after)) << row.what << ": got " << Show(image);
    }
}

// Tools ask the decode why it refused a file: the first test it failed, from file and memory.
TEST(TgaFailure, EachRowGivesTheReasonOfItsFirstFailedTest) {
    using R = TgaRefusal;
    // Where a file has two faults, the reason shows which test comes first: width 0 with depth 16
    // must give ZeroSize, so the size is tested before the depth. The 8192 x 8192 row is within
    // the limit and fails for its missing pixels, while 8193 on one side is already TooLarge.
    const std::map<std::string, TgaRefusal> reason = {
        {"empty file", R::ShortHeader}, {"11 header bytes", R::ShortHeader},
        {"image ID present", R::HeaderBlock}, {"colour map present", R::HeaderBlock},
        {"run-length encoded", R::HeaderBlock}, {"grey-scale", R::HeaderBlock},
        {"colour-map first entry", R::HeaderBlock}, {"colour-map length", R::HeaderBlock},
        {"colour-map entry size", R::HeaderBlock}, {"x origin", R::HeaderBlock},
        {"y origin", R::HeaderBlock}, {"header ends after 12 bytes", R::ShortHeader},
        {"header ends after 17 bytes", R::ShortHeader}, {"width 0", R::ZeroSize},
        {"height 0", R::ZeroSize}, {"depth 16", R::Depth}, {"depth 8", R::Depth},
        {"width 0 and depth 16", R::ZeroSize}, {"pixel data one byte short", R::ShortPixels},
        {"no pixel data", R::ShortPixels}, {"24-bit odd width one byte short", R::ShortPixels},
        {"large image one byte short", R::ShortPixels},
        {"8192 x 8192 x 32 declared in 30 bytes", R::ShortPixels},
        {"8193 wide", R::TooLarge}, {"8193 high", R::TooLarge},
        {"65535 x 65535 x 32 declared in 30 bytes", R::TooLarge},
        {"width and height read little-endian", R::ShortPixels},
    };
    TempDir dir;
    for (const FailureRow& row : FailureTable()) {
        // Stops at a row that has no reason listed, before at() would throw for the missing key.
        ASSERT_EQ(reason.count(row.what), 1u) << row.what;
        // Starts empty rather than from kBefore, so that pixels can be passed to free below;
        // freeing null does nothing.
        TextureImage image = {};
        TgaRefusal why = TgaRefusal::None;
        EXPECT_EQ(DecodeTGAMemory(&image, row.file.data(), row.file.size(), &why), 0) << row.what;
        EXPECT_EQ(why, reason.at(row.what)) << row.what;
        std::free(image.pixels);
        image = {};
        // Cleared again so that the reason from the memory decode cannot pass for the one from the
        // file.
        why = TgaRefusal::None;
        std::string path = dir.Write("f.tga", row.file);
        EXPECT_EQ(DecodeTGAFile(&image, path.c_str(), &why), 0) << row.what;
        EXPECT_EQ(why, reason.at(row.what)) << row.what;
        std::free(image.pixels);
    }
    TextureImage image = {};
    // Starts with a wrong reason, so CannotOpen must really be written. That value is then left in
    // place for the good decode, which has to set it back to None.
    TgaRefusal why = TgaRefusal::ShortPixels;
    EXPECT_EQ(DecodeTGAFile(&image, (dir / "none.tga").c_str(), &why), 0);
    EXPECT_EQ(why, TgaRefusal::CannotOpen);
    Bytes good = Valid();
    EXPECT_EQ(DecodeTGAMemory(&image, good.data(), good.size(), &why), 1);
    EXPECT_EQ(why, TgaRefusal::None);
    std::free(image.pixels);
}

TEST(TgaFailure, MissingFileLeavesAnEmptySlotEmpty) {
    TempDir dir;
    TextureImage image = {};
    EXPECT_EQ(LoadTGA(&image, (dir.path() + "/absent.tga").c_str()), 0);
    EXPECT_TRUE(Same(image, TextureImage{}));
    // The first half shows that an empty record stays empty; a filled one is needed to show that a
    // refusal does not clear it either.
    image = kBefore;
    EXPECT_EQ(LoadTGA(&image, dir.path().c_str()), 0);  // a folder is not an image either
    EXPECT_TRUE(Same(image, kBefore)) << Show(image);
}

// Pixels whose every byte differs, in stored (blue, green, red[, alpha]) order.
Bytes Pattern(int width, int height, int bytesPerPixel) {
    // The cast comes first so that the whole product is computed as size_t.
    Bytes p(static_cast<size_t>(width) * height * bytesPerPixel);
    // Bytes run 0, 7, 14, 21 and so on, modulo 256, with one more added after each 251 bytes to
    // shift the repeat. The first and third byte of a pixel differ by 14 or 15, so a missing swap
    // shows in the comparison.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return p;
}

// Builds the expected output by exchanging the first and third byte of each pixel; green and alpha
// keep their places. The step must match the stored depth, or the swap would drift across pixels.
Bytes Swapped(Bytes p, int bytesPerPixel) {
    for (size_t i = 0; i + 2 < p.size(); i += bytesPerPixel) std::swap(p[i], p[i + 2]);
    return p;
}

// One picture that must decode. The descriptor goes into the header as given, and trailing bytes
// are added after the pixels were generated, so they never enter the expected result.
struct DecodeRow {
    const char* what;
    int width, height, depth;
    uint8_t descriptor;
    size_t trailing;  // bytes after the pixel data
};

TEST(TgaDecode, PixelsComeOutRedGreenBlueInStoredOrder) {
    // The sizes aim at the edges of block and piece handling: 17 x 5 is 85 pixels, an odd number,
    // and 1024 x 520 at 32 bits is 2,129,920 bytes. Rows of 5 pixels at 24 bits take 15 bytes with
    // no padding. Descriptor 0x28 has the top-left bit 0x20 set, yet the expected order is the
    // same, since the decode does not turn the picture over.
    const DecodeRow rows[] = {
        {"24-bit 1 x 1", 1, 1, 24, 0, 0},
        {"32-bit 1 x 1", 1, 1, 32, 0, 0},
        {"24-bit odd width", 5, 3, 24, 0, 0},
        {"32-bit, whole blocks and a tail", 17, 5, 32, 0, 0},
        {"32-bit, several read pieces", 300, 300, 32, 0, 0},
        {"32-bit, larger than the first buffer", 1024, 520, 32, 0, 5},
        {"24-bit, several read pieces", 301, 299, 24, 0, 0},
        {"top-left origin bit set", 6, 2, 32, 0x28, 0},
        {"bytes after the pixel data", 3, 3, 24, 0, 26},
    };
    TempDir dir;
    for (const DecodeRow& row : rows) {
        int bytesPerPixel = row.depth / 8;
        Bytes stored = Pattern(row.width, row.height, bytesPerPixel);
        Bytes file = MakeTga(row.width, row.height, row.depth, stored, row.descriptor);
        // The filler 0xEE must have no effect: extra data after the declared pixels is not a
        // reason to refuse.
        file.resize(file.size() + row.trailing, 0xEE);
        Bytes want = Swapped(stored, bytesPerPixel);

        std::string path = dir.Write("ok.tga", file);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // The texture name is set to a value other than zero so that a decode that cleared it
        // would be noticed.
        TextureImage image = {nullptr, 0, 0, 0, 5};
        ASSERT_EQ(DecodeTGA(&image, f), 1) << row.what;
        // DecodeTGA leaves the stream open, so closing it falls to the caller.
        std::fclose(f);
        EXPECT_EQ(image.width, row.width) << row.what;
        EXPECT_EQ(image.height, row.height) << row.what;
        EXPECT_EQ(image.bpp, static_cast<uint32_t>(row.depth)) << row.what;
        EXPECT_EQ(image.texId, 5u) << row.what << ": the decode leaves the texture name alone";
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(std::memcmp(image.pixels, want.data(), want.size()), 0) << row.what;
        std::free(image.pixels);

        // The same bytes, trailing ones included, must give the same pixels from memory.
        TextureImage fromMemory = {};
        ASSERT_EQ(DecodeTGAMemory(&fromMemory, file.data(), file.size()), 1) << row.what;
        EXPECT_EQ(std::memcmp(fromMemory.pixels, want.data(), want.size()), 0) << row.what;
        std::free(fromMemory.pixels);
    }
}

// Fixed numbers pin the byte order without Pattern and Swapped, so a mistake in those helpers
// could not hide one in the decode. The fourth byte, 40, must stay last.
TEST(TgaDecode, StoredTenTwentyThirtyBecomesThirtyTwentyTen) {
    Bytes file24 = SolidTga(1, 1, {10, 20, 30});
    Bytes file32 = SolidTga(1, 1, {10, 20, 30, 40});
    TextureImage a = {}, b = {};
    ASSERT_EQ(DecodeTGAMemory(&a, file24.data(), file24.size()), 1);
    ASSERT_EQ(DecodeTGAMemory(&b, file32.data(), file32.size()), 1);
    EXPECT_EQ(Bytes(a.pixels, a.pixels + 3), (Bytes{30, 20, 10}));
    EXPECT_EQ(Bytes(b.pixels, b.pixels + 4), (Bytes{30, 20, 10, 40}));
    std::free(a.pixels);
    std::free(b.pixels);
}

// Feeds bytes through a pipe, which cannot tell its length, into DecodeTGA.
int DecodeThroughPipe(TextureImage* image, const Bytes& bytes) {
    // fds[0] is the reading end and fds[1] the writing end. A failed pipe returns -1, which
    // matches neither the 1 of a success nor the 0 of a refusal.
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Writing needs its own thread: a pipe holds a limited amount, so writing a large picture
    // before anyone reads would block for good.
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            // One write may take just part of the data, so the loop goes on from done.
            ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Gives the reader its end of file. Without it the decode of a short picture and the
        // draining loop would wait forever.
        close(fds[1]);
    });
    std::FILE* f = fdopen(fds[0], "rb");
    int result = DecodeTGA(image, f);
    // Drain what is left so the writer always finishes.
    char sink[4096];
    // A refused picture can leave data unread. Closing the reading end while the writer is still
    // busy would raise SIGPIPE, which by default ends the whole test process.
    while (std::fread(sink, 1, sizeof sink, f) > 0) {
    }
    std::fclose(f);
    // Needed before returning, because the thread uses fds and bytes by reference and destroying a
    // thread not yet joined ends the program.
    writer.join();
    return result;
}

TEST(TgaDecode, UnseekableStreamGrowsItsBufferWithTheData) {
    Bytes stored = Pattern(1024, 600, 4);  // larger than the first buffer the stream gets
    TextureImage image = {};
    ASSERT_EQ(DecodeThroughPipe(&image, MakeTga(1024, 600, 32, stored)), 1);
    ASSERT_NE(image.pixels, nullptr);
    Bytes want = Swapped(stored, 4);
    EXPECT_EQ(std::memcmp(image.pixels, want.data(), want.size()), 0);
    std::free(image.pixels);

    // The header promises 268,435,456 bytes and 100 arrive. With no length to ask for, the
    // shortage appears at the end of the stream, and the record must still match the one for a
    // short file.
    TextureImage shortOne = kBefore;
    EXPECT_EQ(DecodeThroughPipe(&shortOne, MakeTga(8192, 8192, 32, Bytes(100, 1))), 0);
    EXPECT_TRUE(Same(shortOne, Fields(nullptr, 32, 8192, 8192))) << Show(shortOne);

    TextureImage oneByteShort = kBefore;
    Bytes file = MakeTga(1024, 600, 32, stored);
    // Here the data fails at the very last of 2,457,600 bytes, after the buffer has grown, and
    // pixels must be null all the same.
    file.pop_back();
    EXPECT_EQ(DecodeThroughPipe(&oneByteShort, file), 0);
    EXPECT_TRUE(Same(oneByteShort, Fields(nullptr, 32, 1024, 600))) << Show(oneByteShort);
}

TEST(FrameNames, SetTensUnitsMakeThePath) {
    struct {
        int set, tens, units;
        const char* path;
    } rows[] = {
        {1, 0, 1, "Data/hk01_01.tga"}, {1, 0, 9, "Data/hk01_09.tga"}, {1, 1, 0, "Data/hk01_10.tga"},
        {1, 1, 3, "Data/hk01_13.tga"}, {2, 0, 7, "Data/hk02_07.tga"}, {2, 1, 1, "Data/hk02_11.tga"},
        {3, 0, 3, "Data/hk03_03.tga"}, {0, 9, 9, "Data/hk00_99.tga"},
        // Beyond the naming scheme: the character is 48 + value, low 8 bits only.
        {10, 10, 256 + 5, "Data/hk0:_:5.tga"},
    };
    // The last row follows the arithmetic: 48 + 10 is 58, a colon, and 48 + 261 is 309, whose low
    // 8 bits are 53, the digit 5. The pointer check shows that the path lives in the shared frame
    // state.
    for (const auto& row : rows) {
        char* path = frameText(row.set, row.tens, row.units);
        EXPECT_EQ(path, CurrentFrames().frameTextC);
        EXPECT_STREQ(path, row.path);
    }
}

// The table of frame files tools read: the names frameText gives in loading order, each slot's
// file and back, and nothing else; frameText's buffer is left as it was.
TEST(FrameNames, FramePathAndFrameSlotReadOneTable) {
    // The rows sit at the ends of each set: slots 1 to 13 belong to set 1, 14 to 24 to set 2 and
    // 25 to 27 to set 3.
    const struct {
        int slot;
        const char* path;
    } rows[] = {{1, "Data/hk01_01.tga"},  {9, "Data/hk01_09.tga"},  {10, "Data/hk01_10.tga"},
                {13, "Data/hk01_13.tga"}, {14, "Data/hk02_01.tga"}, {16, "Data/hk02_03.tga"},
                {24, "Data/hk02_11.tga"}, {25, "Data/hk03_01.tga"}, {27, "Data/hk03_03.tga"}};
    // Puts a known name, one outside the table, into the shared buffer, so the check further down
    // can tell whether a lookup wrote there.
    frameText(0, 9, 9);
    for (const auto& row : rows) {
        EXPECT_STREQ(FramePath(row.slot), row.path) << row.slot;
        EXPECT_EQ(FrameSlot(row.path), row.slot) << row.path;
    }
    // Slot 0 has no file, and 28 is the first past the last frame.
    for (int slot : {-1, 0, 28, TEXTURE_SLOTS}) EXPECT_EQ(FramePath(slot), nullptr) << slot;
    // The match is exact: a number past the end of its set, an unknown set, other letter case, a
    // trailing space and a leading ./ each give 0.
    for (const char* other : {"", "Data/hk00_99.tga", "Data/hk01_14.tga", "Data/hk04_01.tga",
                              "data/hk01_01.tga", "Data/hk01_01.tga ", "./Data/hk01_01.tga"}) {
        EXPECT_EQ(FrameSlot(other), 0) << other;
    }
    // Must come before the loop below, whose frameText calls overwrite the buffer.
    EXPECT_STREQ(CurrentFrames().frameTextC, "Data/hk00_99.tga");
    // Counts slots through the sets in order and splits n into digits, so 13 becomes 1 and 3. The
    // final count ties FRAME_SLOTS to the sum of the set sizes.
    int slot = 0;
    for (const FrameSet& f : FRAME_SETS) {
        for (int n = 1; n <= f.count; ++n) EXPECT_STREQ(FramePath(++slot), frameText(f.set, n / 10, n % 10));
    }
    EXPECT_EQ(slot, FRAME_SLOTS);
}

// A caller that needs two paths at once has to copy the first, since both pointers lead to the
// same characters.
TEST(FrameNames, SecondCallOverwritesTheFirstPath) {
    char* first = frameText(1, 0, 5);
    char* second = frameText(3, 0, 2);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Data/hk03_02.tga");
}

// The caller provides the room: three added characters and the closing zero bring this string to 6
// of its 8 bytes.
TEST(FrameNames, AddNumAppendsOneCharacter) {
    char s[8] = "ab";
    AddNum(4, s);
    EXPECT_STREQ(s, "ab4");
    AddNum(17, s);  // 48 + 17 is 'A'
    EXPECT_STREQ(s, "ab4A");
    AddNum(-48 + 'z', s);
    EXPECT_STREQ(s, "ab4Az");
}

TEST(FrameSets, WithoutADataFolderEverySlotStaysEmpty) {
    TempDir dir;
    // Frame paths are relative to the working directory, so from an empty folder none of them can
    // be opened.
    ChangeDir in(dir.path());
    // Set to 0 first so that the 27 below must come from LoadTextures, which goes through the
    // frame slots even when each load fails.
    CurrentFrames().TEMP_TL = 0;
    LoadTextures();
    EXPECT_EQ(CurrentFrames().TEMP_TL, 27);
    for (int slot = 0; slot < TEXTURE_SLOTS; ++slot)
        ASSERT_TRUE(Same(CurrentFrames().textures[slot], TextureImage{})) << "slot " << slot;
}

}  // namespace
