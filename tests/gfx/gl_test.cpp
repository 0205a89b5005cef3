// Texture upload, frame sets and sprite drawing on a real OpenGL context, pixels read back.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "actors/character.h"
#include "files.h"
#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/texture.h"
#include "gl_scene.h"

namespace {

// Loads hand-made TGA bytes into texture slots, draws them as sprites and compares pixels read
// back from the framebuffer with the expected colours. The suite opens one window and context and
// shares it between its tests; before each test the picture is cleared and the texture table
// emptied, so slot numbers can be used again. Other OpenGL state can carry over from draw to draw,
// which is why some tests set it on purpose first. The last tests write a whole folder of frames,
// make it the working directory and let the frame loader fill the slots.
class Gl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenScene()) << "no offscreen OpenGL context"; }
    void SetUp() override { ResetScene(); }

    // Writes bytes as a file and loads it into the slot.
    int Load(int slot, const Bytes& file) {
        // Gives back LoadTGA's result: 1 for a loaded file, 0 for a rejected one. The slot number
        // names the file, so slots loaded in one test have separate files.
        return LoadTGA(&CurrentFrames().textures[slot], dir_.Write("t" + std::to_string(slot) + ".tga", file).c_str());
    }

    TempDir dir_;
};

Bytes Bgr(const Rgb& c) {
    return {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r)};
}

// 2 x 2, 24-bit: stored row 0 is red, green; stored row 1 is blue, yellow.
const Rgb kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kYellow = {255, 255, 0};
// Only the descriptor byte varies between callers; the pixel bytes stay the same. Stored row 0 is
// expected at the bottom of the screen.
Bytes Quadrants(uint8_t descriptor = 0) {
    Bytes p;
    for (Rgb c : {kRed, kGreen, kBlue, kYellow}) {
        Bytes b = Bgr(c);
        p.insert(p.end(), b.begin(), b.end());
    }
    return MakeTga(2, 2, 24, p, descriptor);
}

struct Quarters {
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};
// The colours at the centres of the four quarters of the rectangle at (x, y), w x h.
Quarters QuartersAt(int x, int y, int w, int h) {
    // Samples well away from the edges, where filtering blends texels most. For 128 x 128 at (116,
    // 54) the columns are 148 and 212, the rows 86 and 150.
    return {PixelAt(x + w / 4, y + h / 4), PixelAt(x + 3 * w / 4, y + h / 4),
            PixelAt(x + w / 4, y + 3 * h / 4), PixelAt(x + 3 * w / 4, y + 3 * h / 4)};
}
// Linear filtering mixes in a little of the neighbouring texel even at a quarter's centre.
const int kFilterTolerance = 8;
// In a 128-pixel sprite of 2 x 2 texels, a sample lies half a pixel from the texel's centre. A
// texel is 64 pixels wide, so a neighbour adds about 255 x 0.5 / 64, or 2 levels, per axis, within
// the tolerance.
void ExpectQuarters(const Quarters& got, const Quarters& want, const std::string& what) {
    EXPECT_TRUE(Near(got.topLeft, want.topLeft, kFilterTolerance)) << what << " top left " << got.topLeft;
    EXPECT_TRUE(Near(got.topRight, want.topRight, kFilterTolerance)) << what << " top right " << got.topRight;
    EXPECT_TRUE(Near(got.bottomLeft, want.bottomLeft, kFilterTolerance)) << what << " bottom left " << got.bottomLeft;
    EXPECT_TRUE(Near(got.bottomRight, want.bottomRight, kFilterTolerance)) << what << " bottom right " << got.bottomRight;
}
const Quarters kAsStored = {kBlue, kYellow, kRed, kGreen};
// Mirroring swaps left and right only; the stored rows keep their vertical order.
const Quarters kMirrored = {kYellow, kBlue, kGreen, kRed};

// Inside pixels along all four edges are drawn, the pixels just outside are black.
void ExpectRectangle(int x0, int y0, int x1, int y1, const std::string& what) {
    // x1 and y1 are the first column and row outside. For 116 to 244, pixel 243 must be drawn and
    // 244 must be black.
    int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    for (auto [x, y] : {std::pair{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}, {x0, my},
                        {x1 - 1, my}, {mx, y0}, {mx, y1 - 1}})
        EXPECT_FALSE(PixelAt(x, y) == kBlack) << what << ": (" << x << ", " << y << ") is not drawn";
    // The caller must clear the picture first, as leftovers from an earlier draw beside the
    // rectangle would fail here.
    for (auto [x, y] : {std::pair{x0 - 1, my}, {x1, my}, {mx, y0 - 1}, {mx, y1}})
        EXPECT_EQ(PixelAt(x, y), kBlack) << what << ": (" << x << ", " << y << ") is drawn";
}

// Starts from all zero registers, so both draw offsets are 0. The rectangle begins at x = 100 + 16
// = 116 and y = 54, and ends before 244 and 182.
WinObject Character(int32_t frame, int32_t facing) {
    WinObject o = {};
    o.r[reg::frame] = frame;
    o.r[reg::posX] = 100;
    o.r[reg::turnOffX] = 16;
    o.r[reg::posY] = 54;
    o.r[reg::drawWidth] = 128;
    o.r[reg::drawHeight] = 128;
    o.r[reg::facing] = facing;
    return o;
}

TEST_F(Gl, StoredBlueGreenRedShowsAsRedGreenBlue) {
    struct {
        const char* what;
        Bytes stored;
        GLint format;
    } rows[] = {{"24-bit", {10, 20, 30}, GL_RGB}, {"32-bit", {10, 20, 30, 255}, GL_RGBA}};
    int slot = 1;
    for (const auto& row : rows) {
        ASSERT_EQ(Load(slot, SolidTga(3, 3, row.stored)), 1) << row.what;
        const TextureImage& t = CurrentFrames().textures[slot];
        EXPECT_NE(t.texId, 0u);
        EXPECT_EQ(t.bpp, row.stored.size() * 8);
        ASSERT_NE(t.pixels, nullptr) << "the buffer stays in the record";
        // The file stores 10 first, so 30 here shows that the loader swapped blue and red in the
        // kept buffer too.
        EXPECT_EQ(t.pixels[0], 30);

        // The new texture stays bound: its format and filters can be read straight away.
        GLint bound = 0, format = 0, minFilter = 0, magFilter = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(static_cast<GLuint>(bound), t.texId) << row.what;
        EXPECT_EQ(format, row.format) << row.what;
        EXPECT_EQ(minFilter, GL_LINEAR) << row.what;
        EXPECT_EQ(magFilter, GL_LINEAR) << row.what;

        // Drawing comes after the queries because it binds the slot's texture itself, which would
        // hide a loader that left another one bound.
        glDrawTGA(slot, 50 * slot, 10, 20, 20, 1);
        EXPECT_EQ(PixelAt(50 * slot + 10, 20), (Rgb{30, 20, 10})) << row.what;
        ++slot;
    }
}

TEST_F(Gl, OddWidth24BitRowsAreTightlyPacked) {
    // With alignment 8, OpenGL would look for the second row of a 3-byte-wide image at byte 8
    // instead of byte 3, unless the loader sets its own alignment for the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    int x = 20, slot = 1;
    // Rows take 3, 6, 9, 15, 21 and 39 bytes. None is a multiple of 8, so wrong padding would
    // shift the rows of every image.
    for (int width : {1, 2, 3, 5, 7, 13}) {
        const int height = 3;
        Bytes p;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                // Green tells the row and blue the column, so a shifted texel is noticed. Row 2,
                // column 12 gives (200, 122, 181), still within a byte.
                Bytes b = Bgr({200, 60 * row + 2, 15 * col + 1});
                p.insert(p.end(), b.begin(), b.end());
            }
        ASSERT_EQ(Load(slot, MakeTga(width, height, 24, p)), 1);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 8) << "the unpack alignment is put back after the upload";

        // Drawn one texel per pixel: screen row k shows stored row height - 1 - k.
        glDrawTGA(slot++, x, 20, width, height, 1);
        for (int k = 0; k < height; ++k)
            for (int col = 0; col < width; ++col) {
                // Screen row 0 shows stored row 2, whose green is 60 x 2 + 2 = 122.
                Rgb want = {200, 60 * (height - 1 - k) + 2, 15 * col + 1};
                EXPECT_TRUE(Near(PixelAt(x + col, 20 + k), want, 1))
                    << "width " << width << " column " << col << " screen row " << k << ": "
                    << PixelAt(x + col, 20 + k) << " want " << want;
            }
        x += width + 10;
    }
}

TEST_F(Gl, TopLeftOriginBitChangesNothing) {
    ASSERT_EQ(Load(1, Quadrants(0x00)), 1);
    // Bit 0x20 of the descriptor declares a top-left origin, and 0x28 adds 8 alpha bits to it. The
    // loader is expected to show all three files the same way up.
    ASSERT_EQ(Load(2, Quadrants(0x20)), 1);
    ASSERT_EQ(Load(3, Quadrants(0x28)), 1);
    for (int slot : {1, 2, 3}) {
        glDrawTGA(slot, 150 * slot - 140, 100, 128, 128, 1);
        ExpectQuarters(QuartersAt(150 * slot - 140, 100, 128, 128), kAsStored,
                       "slot " + std::to_string(slot));
    }
}

TEST_F(Gl, AlphaShowsWhatWasDrawnBefore) {
    ASSERT_EQ(Load(1, SolidTga(1, 1, Bgr(kRed))), 1);                 // 24-bit: opaque
    ASSERT_EQ(Load(2, SolidTga(1, 1, {255, 0, 0, 128})), 1);          // blue, half
    ASSERT_EQ(Load(3, SolidTga(1, 1, {0, 255, 0, 0})), 1);            // green, clear
    ASSERT_EQ(Load(4, SolidTga(1, 1, Bgr(kGreen))), 1);               // 24-bit green
    // The order matters, since blending uses what is already there. Red covers x 100 to 199, half
    // blue covers 150 to 249, and clear green lies over the lower left quarter of the red.
    glDrawTGA(1, 100, 100, 100, 100, 1);
    glDrawTGA(2, 150, 100, 100, 100, 1);
    glDrawTGA(3, 100, 150, 50, 50, -1);
    EXPECT_TRUE(Near(PixelAt(125, 125), kRed));
    // Alpha 128 keeps 255 - 128 = 127 of the red and adds 128 of blue. Over black, in the next
    // check, only the blue 128 remains.
    EXPECT_TRUE(Near(PixelAt(175, 125), {127, 0, 128})) << PixelAt(175, 125);
    EXPECT_TRUE(Near(PixelAt(225, 125), {0, 0, 128})) << PixelAt(225, 125);
    EXPECT_TRUE(Near(PixelAt(125, 175), kRed)) << "alpha 0 leaves the sprite below";

    glDrawTGA(4, 100, 100, 20, 20, 1);
    EXPECT_EQ(PixelAt(110, 110), kGreen) << "a 24-bit sprite covers what is below";
}

TEST_F(Gl, CharacterZeroStartRectangleAsStoredOrMirrored) {
    ASSERT_EQ(Load(1, Quadrants()), 1);
    struct {
        int32_t facing;
        Quarters want;
    } rows[] = {{1, kAsStored}, {-1, kMirrored}, {0, kMirrored}, {2, kMirrored}, {INT32_MIN, kMirrored}};
    for (const auto& row : rows) {
        glClear(GL_COLOR_BUFFER_BIT);
        WinObject obj = Character(1, row.facing);
        // The copy is compared byte by byte after the draw, so a write to any register is caught.
        WinObject before = obj;
        DrawCurrent(&obj);
        std::string what = "facing " + std::to_string(row.facing);
        ExpectRectangle(116, 54, 244, 182, what);
        ExpectQuarters(QuartersAt(116, 54, 128, 128), row.want, what);
        EXPECT_EQ(std::memcmp(&obj, &before, sizeof obj), 0) << "registers unchanged";
    }
}

TEST_F(Gl, OffsetsMoveTheRectangleAndSumsWrap) {
    struct {
        const char* what;
        int reg;
        int32_t value;
        int x0, y0;
    } rows[] = {
        {"drawOffX -11", reg::drawOffX, -11, 105, 54},
        {"drawOffY 30", reg::drawOffY, 30, 116, 84},
        {"turnOffX 0", reg::turnOffX, 0, 100, 54},
    };
    for (const auto& row : rows) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Frame 0 has no texture and draws white, which is enough to check where the rectangle
        // lies.
        WinObject obj = Character(0, 1);
        // Each row changes one register of the base character: 100 - 11 + 16 = 105, 54 + 30 = 84,
        // and 100 + 0 = 100.
        obj.r[row.reg] = row.value;
        DrawCurrent(&obj);
        ExpectRectangle(row.x0, row.y0, row.x0 + 128, row.y0 + 128, row.what);
    }

    // Sums that overflow 32 bits wrap around: these land on (116, 54) again.
    glClear(GL_COLOR_BUFFER_BIT);
    WinObject obj = Character(0, 1);
    // INT32_MAX twice wraps to -2, and 118 brings x to 116. For y, INT32_MIN twice wraps to 0, and
    // the extra 54 remains.
    obj.r[reg::posX] = INT32_MAX;
    obj.r[reg::drawOffX] = INT32_MAX;
    obj.r[reg::turnOffX] = 118;
    obj.r[reg::posY] = INT32_MIN;
    obj.r[reg::drawOffY] = INT32_MIN + 54;
    DrawCurrent(&obj);
    ExpectRectangle(116, 54, 244, 182, "wrapped sums");
    // x + w wraps as well.
    glClear(GL_COLOR_BUFFER_BIT);
    // 300 + INT32_MAX wraps to a negative edge. No pixels are checked after these two draws; the
    // calls only have to return.
    glDrawTGA(0, 300, 300, INT32_MAX, INT32_MAX, 1);
    glDrawTGA(0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, -1);
}

TEST_F(Gl, SlotsWithoutATextureDrawWhite) {
    ASSERT_EQ(Load(5, MakeTga(2, 2, 16, Bytes(8, 9))), 0);  // rejected: slot 5 keeps texture name 0
    ASSERT_EQ(Load(6, Quadrants()), 1);
    // Slots 0, 5, 30 and 2047 lie in the table but hold no texture, 2047 being its last index. The
    // other values fall outside it on either side and must draw the same white.
    for (int32_t frame : {0, 5, 30, 2047, -1, 2048, 4096, INT32_MAX, INT32_MIN}) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawTGA(6, 0, 0, 640, 480, 1);  // a texture bound before must not leak into the next
        glDrawTGA(frame, 20, 30, 40, 50, 1);
        std::string what = "frame " + std::to_string(frame);
        EXPECT_EQ(PixelAt(20, 30), kWhite) << what;
        EXPECT_EQ(PixelAt(59, 79), kWhite) << what;
        EXPECT_EQ(PixelAt(40, 55), kWhite) << what;
        // The rectangle ends at (59, 79), so this point still shows the full-window picture from
        // slot 6, proving that the white is not the background.
        EXPECT_FALSE(PixelAt(61, 81) == kWhite) << what;
    }
}

TEST_F(Gl, LaterCharacterCoversEarlierOne) {
    ASSERT_EQ(Load(1, SolidTga(1, 1, Bgr(kRed))), 1);
    ASSERT_EQ(Load(2, SolidTga(1, 1, {255, 0, 0, 255})), 1);  // opaque 32-bit blue
    WinObject first = Character(1, 1);
    WinObject second = Character(2, -1);
    // 164 + 16 = 180, so the second covers x 180 to 307 and the first 116 to 243. Column 150
    // belongs to the first alone, 220 to both and 260 to the second alone.
    second.r[reg::posX] = 164;  // overlaps the right half of the first
    DrawCurrent(&first);
    DrawCurrent(&second);
    EXPECT_EQ(PixelAt(150, 100), kRed);
    EXPECT_EQ(PixelAt(220, 100), kBlue);
    // Drawing the first again puts it on top: the order of the calls decides, not the order of
    // creation.
    DrawCurrent(&first);
    EXPECT_EQ(PixelAt(220, 100), kRed);
    EXPECT_EQ(PixelAt(260, 100), kBlue);
}

TEST_F(Gl, StateAfterEachDraw) {
    ASSERT_EQ(Load(1, Quadrants()), 1);
    for (int32_t slot : {1, 0, 9999}) {
        // Colour, texturing and matrix are set to unwanted values before each draw, so the checks
        // below pass only if the draw itself puts them right.
        glColor3f(1.0f, 0.0f, 0.0f);
        glEnable(GL_TEXTURE_2D);
        glTranslatef(200.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawTGA(slot, 10, 10, 20, 20, 1);
        std::string what = "slot " + std::to_string(slot);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << what;
        GLint bound = -1, mode = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // The slot's texture stays bound after its draw, while a slot without one, inside the
        // table or not, leaves name 0 bound.
        EXPECT_EQ(static_cast<GLuint>(bound), slot == 1 ? CurrentFrames().textures[1].texId : 0u) << what;
        EXPECT_EQ(mode, GL_MODELVIEW) << what;
        GLfloat colour[4], matrix[16];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(colour[i], 1.0f) << what;
        // Indexes 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix, so this expects the
        // identity.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << what;
        // With the translation left in, the sprite would start at x = 210 and this pixel would
        // stay black.
        EXPECT_FALSE(PixelAt(15, 15) == kBlack) << what << ": drawn where asked, not translated";
    }
}

// A Data folder with every frame as a 1 x 1 24-bit image whose colour names its file:
// red 77, green the set digit, blue the frame number.
struct FrameFolder {
    TempDir dir;
    void Write(const FrameName& f) {
        // Stored order is blue, green, red, so the frame number comes first.
        const uint8_t colour[3] = {static_cast<uint8_t>(f.frame), static_cast<uint8_t>(f.set), 77};
        dir.Write(f.path, SolidTga(1, 1, {colour[0], colour[1], colour[2]}));
    }
    void WriteAll() {
        for (const FrameName& f : FrameFiles()) Write(f);
    }
};

// The slot holds the picture of the given file.
void ExpectFrame(int slot, int set, int frame) {
    const TextureImage& t = CurrentFrames().textures[slot];
    // Stops this helper before the null pointer is read below; the calling test goes on.
    ASSERT_NE(t.pixels, nullptr) << "slot " << slot;
    EXPECT_NE(t.texId, 0u) << "slot " << slot;
    // The kept buffer is already in red, green, blue order: set 2 frame 4 reads 77, 2, 4.
    EXPECT_EQ(Bytes(t.pixels, t.pixels + 3), (Bytes{77, static_cast<uint8_t>(set),
                                                     static_cast<uint8_t>(frame)}))
        << "slot " << slot << " should hold set " << set << " frame " << frame;
}

// Requires every field to be zero, so a file rejected after its size was recorded would not count
// as empty.
bool Empty(int slot) {
    const TextureImage& t = CurrentFrames().textures[slot];
    return t.pixels == nullptr && t.bpp == 0 && t.width == 0 && t.height == 0 && t.texId == 0;
}

TEST_F(Gl, FrameSetsFillSlotsOneToTwentySeven) {
    FrameFolder folder;
    folder.WriteAll();
    // Declared after the folder, so it is destroyed first and the working directory is switched
    // back before the folder object goes.
    ChangeDir in(folder.dir.path());
    LoadTextures();
    EXPECT_EQ(CurrentFrames().TEMP_TL, 27);
    int slot = 1;
    // Slots follow the order of the file list: set 1 fills 1 to 13, set 2 fills 14 to 24 and set 3
    // fills 25 to 27.
    for (const FrameName& f : FrameFiles()) ExpectFrame(slot++, f.set, f.frame);
    EXPECT_TRUE(Empty(0));
    EXPECT_TRUE(Empty(28));
    for (int a = 1; a <= 27; ++a)
        for (int b = a + 1; b <= 27; ++b) EXPECT_NE(CurrentFrames().textures[a].texId, CurrentFrames().textures[b].texId);

    glDrawTGA(9, 10, 10, 8, 8, 1);
    EXPECT_EQ(PixelAt(14, 14), (Rgb{77, 1, 9}));
}

TEST_F(Gl, MissingOrBadFrameLeavesItsSlotEmptyAndLaterSlotsInPlace) {
    FrameFolder folder;
    folder.WriteAll();
    std::remove((folder.dir.path() + "/Data/hk01_05.tga").c_str());
    // Byte 2 of the header is the image type. Set 2 starts at slot 14, so its third frame belongs
    // in slot 16.
    folder.dir.Write("Data/hk02_03.tga", With(SolidTga(1, 1, {1, 2, 3}), 2, 10));  // RLE: rejected
    ChangeDir in(folder.dir.path());
    LoadTextures();
    // The counter advances for the two failed files as well, which keeps the later frames at their
    // usual slots.
    EXPECT_EQ(CurrentFrames().TEMP_TL, 27);
    EXPECT_TRUE(Empty(5));
    EXPECT_TRUE(Empty(16));
    ExpectFrame(4, 1, 4);
    ExpectFrame(6, 1, 6);
    ExpectFrame(13, 1, 13);
    ExpectFrame(14, 2, 1);
    ExpectFrame(17, 2, 4);
    ExpectFrame(24, 2, 11);
    ExpectFrame(25, 3, 1);
    ExpectFrame(27, 3, 3);

    glDrawTGA(5, 10, 10, 8, 8, 1);
    EXPECT_EQ(PixelAt(14, 14), kWhite);
}

TEST_F(Gl, FrameSetsStopAtTheEndOfTheTable) {
    FrameFolder folder;
    for (int n = 1; n <= 5; ++n) folder.Write(FrameFiles()[n - 1]);
    ChangeDir in(folder.dir.path());
    // The counter holds the last slot used, and loading starts one after it: 2044 here makes 2045
    // the first.
    CurrentFrames().TEMP_TL = TEXTURE_SLOTS - 4;
    LoadTexture(1, 5);  // slots 2045 to 2049: the last two are not in the table
    // All five frames are counted, 2044 + 5 = 2049, though only frames 1 to 3 have a slot to go
    // to.
    EXPECT_EQ(CurrentFrames().TEMP_TL, TEXTURE_SLOTS + 1);
    ExpectFrame(TEXTURE_SLOTS - 3, 1, 1);
    ExpectFrame(TEXTURE_SLOTS - 1, 1, 3);
}

}  // namespace
