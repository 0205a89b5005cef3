// Pictures from real writers (PIL, ImageMagick's convert, GIMP in batch mode) imported with
// stage-frames, loaded by the program's TGA loader and drawn: the scene read back shows each
// upright, with the source's pixels (over the program's black background).
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "gfx/draw.h"
#include "gfx/frames.h"
#include "gfx/gl_scene.h"
#include "run_tool.h"
#include "support/support.h"

namespace {

const int kSide = 128;

// The drawn 128 x 128 square at the window's top-left corner, top row first, RGB.
std::vector<uint8_t> ReadSquare() {
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 480 - kSide, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)       // glReadPixels gives the bottom row first
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c) rgb[(y * kSide + x) * 3 + c] = rgba[((kSide - 1 - y) * kSide + x) * 4 + c];
    return rgb;
}

// Imports file as slot 1 into a fresh folder, loads and draws it; "" when the drawn square is
// the expected picture over black within tolerance (only at the quarters' centres when
// centresOnly), else where it differs.
std::string DrawnAs(const std::string& file, const std::string& expectedRgba, int tolerance, bool centresOnly,
                    const std::vector<std::string>& options = {}) {
    TempRunDir run;
    std::vector<std::string> args = {"import", "--into", run.path()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--slot", "1", file});
    const ToolRun r = RunTool("stage-frames", args);
    if (r.status != 0) return "import exited " + std::to_string(r.status) + ": " + r.err;
    ResetScene();
    if (LoadTGA(&CurrentFrames().textures[1], (run / "Data/hk01_01.tga").c_str()) != 1) return "the program refused the import";
    glDrawTGA(1, 0, 0, kSide, kSide, 1);
    const std::vector<uint8_t> got = ReadSquare();
    const std::string want = ReadFile(expectedRgba);
    if (want.size() != static_cast<size_t>(kSide * kSide * 4)) return "no expected pixels in " + expectedRgba;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (centresOnly && !((x == 32 || x == 96) && (y == 32 || y == 96))) continue;
            const uint8_t* w = reinterpret_cast<const uint8_t*>(want.data()) + (y * kSide + x) * 4;
            for (int c = 0; c < 3; ++c) {
                const int shown = (w[c] * w[3] + 127) / 255;
                const int drawn = got[(y * kSide + x) * 3 + c];
                if (std::abs(shown - drawn) > tolerance) {
                    std::ostringstream m;
                    m << "pixel " << x << "," << y << " channel " << c << ": drawn " << drawn << ", source shows "
                      << shown;
                    return m.str();
                }
            }
        }
    }
    return "";
}

class RealWriters : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OpenScene()) << "no offscreen OpenGL context";
        files_ = new TempDir;
        ASSERT_EQ(RunCommand("/usr/bin/python3 " + Quoted(SourcePath("tests/frames/writers.py")) + " " +
                             Quoted(files_->path())),
                  0)
            << "writers.py failed (python3-pil and imagemagick are test packages)";
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    // Every case listed in cases.txt, drawn and compared.
    static void ExpectAllUpright(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
            // JPEG is lossy: only the colour of each quarter is held to the source.
            EXPECT_EQ(DrawnAs(*files_ / name, *files_ / (name + ".rgba"), jpeg ? 12 : 2, jpeg), "") << name;
        }
    }
    static TempDir* files_;
};
TempDir* RealWriters::files_ = nullptr;

TEST_F(RealWriters, PilAndImageMagickPicturesShowUprightWithTheirPixels) {
    const std::vector<std::string> names = ReadLines(*files_ / "cases.txt");
    ASSERT_GE(names.size(), 20u);
    ExpectAllUpright(names);
}

// ImageMagick 6 stores a TGA's top row first and marks it bottom-left: the file itself says
// the picture is upside down, so it imports upside down, and --flip mends it.
TEST_F(RealWriters, ImageMagickTgaImportsAsItsFileSaysAndFlipMendsIt) {
    const std::string tga = *files_ / "im_rgba.tga";
    ASSERT_EQ(RunCommand("convert " + Quoted(*files_ / "pil_rgba.png") + " " + Quoted(tga)), 0);
    EXPECT_NE(DrawnAs(tga, *files_ / "pil_rgba.png.rgba", 2, false), "");
    EXPECT_EQ(DrawnAs(tga, *files_ / "pil_rgba.png.rgba", 2, false, {"--flip"}), "");
}

TEST_F(RealWriters, GimpBatchTgaAndPngShowUprightWithTheirPixels) {
    if (RunCommand("command -v gimp >/dev/null") != 0) {
        std::printf("gimp is not installed: GIMP's files are not tested\n");
        GTEST_SKIP();
    }
    const std::vector<std::string> before = ReadLines(*files_ / "cases.txt");
    ASSERT_EQ(RunCommand("bash " + Quoted(SourcePath("tests/frames/gimp_writes.sh")) + " " + Quoted(files_->path())),
              0);
    const std::vector<std::string> after = ReadLines(*files_ / "cases.txt");
    ASSERT_EQ(after.size(), before.size() + 6);
    ExpectAllUpright(std::vector<std::string>(after.begin() + static_cast<long>(before.size()), after.end()));
}

}  // namespace
