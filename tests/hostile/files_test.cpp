// Hostile files through the real loaders: files unreadable by permission, short TGA files that
// declare huge images (no allocation beyond the file), and script files cut at every byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/loader.h"
#include "actors/script.h"
#include "gfx/texture.h"
#include "support/support.h"

namespace {

std::string Tga(int width, int height, int depth, size_t pixelBytes) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = static_cast<char>(width & 0xFF);
    t[13] = static_cast<char>(width >> 8);
    t[14] = static_cast<char>(height & 0xFF);
    t[15] = static_cast<char>(height >> 8);
    t[16] = static_cast<char>(depth);
    return t + std::string(pixelBytes, '\x55');
}

bool SameScript(const Script& a, const Script& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs fn where the file at path cannot be opened for reading: as nobody when this process is
// root (root reads any file), else as this user.
std::string RunWithoutReadAccess(const std::string& path, const std::function<std::string()>& check) {
    if (chmod(path.c_str(), 0) != 0) return "cannot take the read permission away";
    return RunForkedCheck(check, CanDropPrivileges());
}

TEST(Unreadable, ScriptFileCountsAsAFailureAndGetsTheDefault) {
    TempDir dir;
    CopyAssets(dir.path());
    EXPECT_EQ(RunWithoutReadAccess(dir / "Scripts/scr_walk.txt", [&]() -> std::string {
                  if (chdir(dir.path().c_str()) != 0) return "cannot enter the folder";
                  if (FileExists("Scripts/scr_walk.txt")) return "the file can still be opened";
                  LoadScripts();
                  if (CurrentScripts().scrLoadFail != 1) return "scrLoadFail is " + std::to_string(CurrentScripts().scrLoadFail);
                  if (!SameScript(CurrentScripts().OSC[2], s_def)) return "slot 2 is not the default script";
                  if (SameScript(CurrentScripts().OSC[0], s_def) || SameScript(CurrentScripts().OSC[3], s_def)) return "another slot got the default";
                  return "";
              }),
              "");
}

// The loader fails at the open, before any OpenGL call, so no context is needed.
TEST(Unreadable, FrameFileLeavesTheSlotAsItWas) {
    TempDir dir;
    const std::string path = dir / "frame.tga";
    WriteFile(path, Tga(2, 2, 32, 16));
    EXPECT_EQ(RunWithoutReadAccess(path, [&]() -> std::string {
                  unsigned char before = 0;
                  TextureImage image = {&before, 7, -5, -6, 99};
                  if (LoadTGA(&image, path.c_str()) != 0) return "LoadTGA accepted the file";
                  bool unchanged = image.pixels == &before && image.bpp == 7 && image.width == -5 &&
                                   image.height == -6 && image.texId == 99;
                  return unchanged ? "" : "the slot changed";
              }),
              "");
}

// A short file declaring a big image: LoadTGA rejects it as "fewer than size bytes of pixel
// data" without reserving the declared size. The peak of the child's virtual memory shows any
// reservation, even one never touched; a control reservation proves it would show.
TEST(HugeHeader, ShortFileIsRejectedWithoutReservingTheDeclaredSize) {
    struct Row {
        const char* what;
        int width, height, depth;
        size_t pixelBytes;
    };
    const Row rows[] = {
        {"65535 x 65535 x 32 in 30 bytes", 65535, 65535, 32, 12},
        {"65535 x 65535 x 24, header only", 65535, 65535, 24, 0},
        {"8192 x 8192 x 32 (256 MB) in 30 bytes", 8192, 8192, 32, 12},
        {"4096 x 1024 x 24 (12 MB) one byte short", 4096, 1024, 24, 4096 * 1024 * 3 - 1},
    };
    const long kSlackKb = 16 * 1024;
    TempDir dir;
    for (const Row& row : rows) {
        const std::string path = dir / "huge.tga";
        WriteFile(path, Tga(row.width, row.height, row.depth, row.pixelBytes));
        const long fileKb = static_cast<long>(row.pixelBytes / 1024);
        EXPECT_EQ(RunForkedCheck([&]() -> std::string {
            const long before = ProcStatusKb(getpid(), "VmPeak");
            TextureImage image = {};
            if (LoadTGA(&image, path.c_str()) != 0) return "LoadTGA accepted the file";
            if (image.pixels != nullptr || image.width != row.width || image.height != row.height ||
                image.bpp != static_cast<uint32_t>(row.depth) || image.texId != 0)
                return "the record is not width, height and depth alone";
            const long after = ProcStatusKb(getpid(), "VmPeak");
            if (after - before > fileKb + kSlackKb)
                return "VmPeak grew by " + std::to_string(after - before) + " kB";
            void* control = std::malloc(256u << 20);
            const long controlPeak = ProcStatusKb(getpid(), "VmPeak");
            std::free(control);
            if (control == nullptr || controlPeak - after <= 200 * 1024)
                return "the control reservation does not show in VmPeak";
            return "";
        }), "") << row.what;
    }
}

// A script file cut at any byte: the lines wholly inside keep their steps, the cut line is read
// as far as it goes, the rest stays zero, and it is no failure.
TEST(TruncatedScript, EveryCutKeepsTheWholeLinesAndParsesThePartOne) {
    TempDir dir;
    const std::string full = ReadFile(std::string(STAGE_SOURCE_DIR) + "/assets/Scripts/scr_walk.txt");
    ASSERT_GT(full.size(), 100u);
    const std::string path = dir / "scr.txt";
    WriteFile(path, full);
    const int failsBefore = CurrentScripts().scrLoadFail;
    const Script whole = LoadScript(path.c_str());
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        const std::string part = full.substr(0, cut);
        WriteFile(path, part);
        const Script s = LoadScript(path.c_str());
        size_t lines = 0;
        for (char c : part) lines += c == '\n';
        for (size_t i = 0; i < lines; ++i) {
            ASSERT_EQ(s.codes[i], whole.codes[i]) << "cut " << cut << " step " << i;
            ASSERT_EQ(s.operands[i], whole.operands[i]) << "cut " << cut << " step " << i;
        }
        const bool partLine = !part.empty() && part.back() != '\n';
        if (partLine) {
            // The cut line alone, as a file of its own, gives the same step.
            const std::string last = part.substr(part.rfind('\n') == std::string::npos ? 0 : part.rfind('\n') + 1);
            WriteFile(dir / "one.txt", last);
            const Script one = LoadScript((dir / "one.txt").c_str());
            ASSERT_EQ(s.codes[lines], one.codes[0]) << "cut " << cut;
            ASSERT_EQ(s.operands[lines], one.operands[0]) << "cut " << cut;
        }
        for (size_t i = lines + (partLine ? 1 : 0); i < SCRIPT_STEPS; ++i) {
            ASSERT_EQ(s.codes[i], 0) << "cut " << cut << " step " << i;
            ASSERT_EQ(s.operands[i], 0) << "cut " << cut << " step " << i;
        }
    }
    EXPECT_EQ(CurrentScripts().scrLoadFail, failsBefore);
}

}  // namespace
