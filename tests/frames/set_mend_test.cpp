// Frames checked as a set and mended into their set's place: a table of frames broken as
// editors break them, drawn from the shipped frames by this test. Each is flagged by stage-check;
// every "mend it with" command it prints is run as printed; then the folder is checked again: the
// frame's findings are gone and its figure overlaps the shipped frame's by 0.8 or more (alpha
// intersection over union). A frame no mend is known for has none printed and stays flagged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/tga_decode.h"
#include "run_tool.h"
#include "support/support.h"
#include "tools/frames/frame_table.h"
#include "tools/lib/recording/png_writer.h"

namespace {

// A shipped frame as it shows, top row first.
Picture ShippedPicture(const std::string& name) {
    TextureImage img = {};
    EXPECT_TRUE(DecodeTGAFile(&img, SourcePath("assets/Data/" + name + ".tga").c_str()));
    Picture p = FrameAsShown(img);
    std::free(img.pixels);
    return p;
}

// A 32-bit TGA of pic as a writer stores it: rows top first or bottom first, the descriptor's
// top-first bit set or not, plain or run-length encoded (one packet a pixel: raw packets).
std::string Tga(const Picture& pic, bool rowsTopFirst, bool flagTopFirst, bool rle) {
    std::string t(18, '\0');
    t[2] = static_cast<char>(rle ? 10 : 2);
    t[12] = static_cast<char>(pic.width & 0xFF);
    t[13] = static_cast<char>(pic.width >> 8);
    t[14] = static_cast<char>(pic.height & 0xFF);
    t[15] = static_cast<char>(pic.height >> 8);
    t[16] = 32;
    t[17] = static_cast<char>(8 | (flagTopFirst ? 0x20 : 0));
    for (int r = 0; r < pic.height; ++r) {
        const int y = rowsTopFirst ? r : pic.height - 1 - r;
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.At(x, y);
            if (rle) t += '\0';
            t += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), static_cast<char>(p[3])};
        }
    }
    return t;
}

Picture Crop(const Picture& pic, int left, int width) {
    Picture c;
    c.width = width;
    c.height = pic.height;
    for (int y = 0; y < pic.height; ++y)
        for (int x = left; x < left + width; ++x) c.rgba.insert(c.rgba.end(), pic.At(x, y), pic.At(x, y) + 4);
    return c;
}

Picture Mirrored(const Picture& pic) {
    Picture m = pic;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) std::copy(pic.At(pic.width - 1 - x, y), pic.At(pic.width - 1 - x, y) + 4, m.At(x, y));
    return m;
}

// The picture flattened onto a background colour, every pixel opaque.
Picture Flattened(const Picture& pic, uint8_t r, uint8_t g, uint8_t b) {
    Picture f = pic;
    const uint8_t bg[3] = {r, g, b};
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        const unsigned a = pic.rgba[i + 3];
        for (int c = 0; c < 3; ++c) f.rgba[i + c] = static_cast<uint8_t>((pic.rgba[i + c] * a + bg[c] * (255 - a) + 127) / 255);
        f.rgba[i + 3] = 255;
    }
    return f;
}

// The figure of a frame file as the program draws it: alpha 128 or more, in stored order.
std::vector<bool> Figure(const std::string& path) {
    TextureImage img = {};
    std::vector<bool> mask;
    if (DecodeTGAFile(&img, path.c_str()) && img.bpp == 32) {
        for (int i = 0; i < img.width * img.height; ++i) mask.push_back(img.pixels[i * 4 + 3] >= 128);
    }
    std::free(img.pixels);
    return mask;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<double>(both) / either : 0;
}

// stage-check's findings about file, from its JSON: "[code] message" each.
std::vector<std::string> LinesAbout(const std::string& dir, const std::string& file) {
    const ToolRun r = RunTool("stage-check", {"--format", "json", dir});
    std::vector<std::string> lines;
    const nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    if (!doc.is_object() || !doc.contains("findings")) return {"stage-check gave no JSON: " + r.out + r.err};
    for (const auto& f : doc["findings"])
        if (f["file"] == file) lines.push_back("[" + f["code"].get<std::string>() + "] " + f["message"].get<std::string>());
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

struct Broken {
    const char* what;
    const char* frame;        // the shipped frame broken, "hk02_05"
    std::function<void(const TempDir& work, const std::string& dir)> make;
    const char* code;         // the finding it must give
    bool mended;              // whether a mend is known
};

std::vector<Broken> Table() {
    auto write = [](const char* frame, std::function<std::string(const Picture&)> bytes) {
        return [frame, bytes](const TempDir&, const std::string& dir) {
            ASSERT_TRUE(WriteFile(dir + "/Data/" + frame + ".tga", bytes(ShippedPicture(frame))));
        };
    };
    return {
        {"rows stored top first, flagged bottom first", "hk01_05",
         write("hk01_05", [](const Picture& p) { return Tga(p, true, false, false); }), "frame-looks-flipped", true},
        {"rows top first in an untidy set (another frame moved, another opaque)", "hk01_05",
         [](const TempDir&, const std::string& dir) {
             const Picture six = ShippedPicture("hk01_06");
             Picture moved = six;
             std::fill(moved.rgba.begin(), moved.rgba.end(), 0);
             for (int y = 0; y < six.height; ++y)
                 for (int x = 0; x + 12 < six.width; ++x) std::copy(six.At(x + 12, y), six.At(x + 12, y) + 4, moved.At(x, y));
             ASSERT_TRUE(WriteFile(dir + "/Data/hk01_06.tga", Tga(moved, false, false, false)));
             ASSERT_TRUE(WriteFile(dir + "/Data/hk01_07.tga", Tga(Flattened(ShippedPicture("hk01_07"), 200, 200, 255), false, false, false)));
             ASSERT_TRUE(WriteFile(dir + "/Data/hk01_05.tga", Tga(ShippedPicture("hk01_05"), true, false, false)));
         },
         "frame-looks-flipped", true},
        {"cut off-centre at 96 x 128 and run-length encoded", "hk02_05",
         write("hk02_05", [](const Picture& p) { return Tga(Crop(p, 0, 96), false, false, true); }), "frame-refused", true},
        {"cut off-centre at 96 x 128", "hk01_12",
         write("hk01_12", [](const Picture& p) { return Tga(Crop(p, 24, 96), false, false, false); }), "frame-size", true},
        {"figure moved off its set's place", "hk02_07",
         write("hk02_07", [](const Picture& p) {
             Picture moved = p;
             std::fill(moved.rgba.begin(), moved.rgba.end(), 0);
             // 14 px to the right and 6 px up, as a careless drag in an editor moves it.
             for (int y = 0; y + 6 < p.height; ++y)
                 for (int x = 14; x < p.width; ++x) std::copy(p.At(x - 14, y + 6), p.At(x - 14, y + 6) + 4, moved.At(x, y));
             return Tga(moved, false, false, false);
         }),
         "frame-misplaced", true},
        {"stored and flagged top first", "hk02_08",
         write("hk02_08", [](const Picture& p) { return Tga(p, true, true, false); }), "frame-upside-down", true},
        {"mirrored", "hk02_03", write("hk02_03", [](const Picture& p) { return Tga(Mirrored(p), false, false, false); }),
         "frame-looks-mirrored", true},
        {"one opaque frame in the set", "hk01_09",
         write("hk01_09", [](const Picture& p) { return Tga(Flattened(p, 40, 90, 40), false, false, false); }), "frame-opaque",
         true},
        {"a PNG without alpha imported", "hk01_03",
         [](const TempDir& work, const std::string& dir) {
             // The picture saved without its alpha (on the black its clear pixels hold), then
             // imported as an animator would.
             const Picture p = Flattened(ShippedPicture("hk01_03"), 0, 0, 0);
             ASSERT_TRUE(WriteFramePng(work / "hk01_03.png", p.rgba.data(), p.width, p.height));
             ASSERT_EQ(RunTool("stage-frames", {"import", "--into", dir, work / "hk01_03.png"}).status, 0);
         },
         "frame-opaque", true},
        {"a JPEG as .tga", "hk03_02",
         [](const TempDir& work, const std::string& dir) {
             // Flattened onto white and saved as JPEG by ImageMagick, under the frame's name.
             const Picture p = Flattened(ShippedPicture("hk03_02"), 255, 255, 255);
             ASSERT_TRUE(WriteFramePng(work / "flat.png", p.rgba.data(), p.width, p.height));
             ASSERT_EQ(RunCommand("convert " + Quoted(work / "flat.png") + " -quality 90 " +
                                  Quoted("jpg:" + dir + "/Data/hk03_02.tga")),
                       0);
         },
         "frame-not-tga", true},
        {"a GIF as .tga (no mend known)", "hk01_07",
         write("hk01_07", [](const Picture&) { return std::string("GIF89a\x80\0\x80\0\0\0\0;", 14); }), "frame-not-tga",
         false},
        {"a TGA cut short (no mend known)", "hk02_10",
         write("hk02_10", [](const Picture& p) { return Tga(p, false, false, false).substr(0, 4000); }), "frame-refused",
         false},
    };
}

TEST(SetMends, EachBrokenFrameIsFlaggedAndEveryPrintedMendPutsItBackInItsSetsPlace) {
    for (const Broken& b : Table()) {
        SCOPED_TRACE(b.what);
        TempDir work, dir;
        CopyAssets(dir.path());
        b.make(work, dir.path());
        const std::string file = std::string("Data/") + b.frame + ".tga";
        const std::vector<std::string> before = LinesAbout(dir.path(), file);
        ASSERT_NE(Joined(before).find("[" + std::string(b.code) + "]"), std::string::npos) << Joined(before);
        std::vector<std::vector<std::string>> mends;
        for (const std::string& line : before) {
            const std::string lead = "mend it with: stage-frames ";
            const size_t at = line.find(lead);
            if (at == std::string::npos) continue;
            mends.push_back(SplitWords(line.substr(at + lead.size())));
        }
        EXPECT_EQ(!mends.empty(), b.mended) << Joined(before);
        for (const std::vector<std::string>& mend : mends) {
            const ToolRun run = RunTool("stage-frames", mend);
            EXPECT_EQ(run.status, 0) << run.err;
        }
        const std::vector<std::string> after = LinesAbout(dir.path(), file);
        if (!b.mended) {
            EXPECT_NE(Joined(after).find("[" + std::string(b.code) + "]"), std::string::npos) << Joined(after);
            continue;
        }
        EXPECT_TRUE(after.empty()) << Joined(after);
        const double overlap = Overlap(Figure(dir / file), Figure(SourcePath("assets/" + file)));
        EXPECT_GE(overlap, 0.8) << file;
        std::printf("%-52s %s  overlap %.3f\n", b.what, b.code, overlap);
    }
}

}  // namespace
