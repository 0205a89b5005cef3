// The start-up test image: the program checks it, loads it through SOIL and never shows it.
#include <SOIL/SOIL.h>

#include <cerrno>
#include <cstdio>

#include "app/startup_image.h"
#include "files/regular_file.h"
#include "gfx/png_check.h"
#include "tools/lib/check/parts.h"

namespace {

// Takes the image through the same stages as the program: open it, check it as a PNG, then decode
// it with SOIL. The first stage that fails adds one note and ends the check, so at most one
// finding comes out. All of them are notes on the file as a whole, with line and column 0, and
// close with this text.
const char kNothingChanges[] = ": the program loads it at start-up and never shows it, so nothing changes";

// Why the program's check refuses the file, in the file's own terms.
std::string Refusal(PngRefusal why) {
    const std::string side = std::to_string(kMaxTestImageSide);
    switch (why) {
    case PngRefusal::FileTooLarge:
        // The shift by 20 turns bytes into MiB: 16777216 becomes 16.
        return "larger than " + std::to_string(kMaxTestImageFile >> 20) + " MiB, the most the program reads";
    case PngRefusal::NotPng: return "not a PNG file";
    case PngRefusal::BadChunks: return "a PNG whose chunks are broken or cut short";
    case PngRefusal::Unsupported: return "a PNG SOIL does not take (not 8 bits per sample, or interlaced)";
    case PngRefusal::TooLarge: return "a PNG whose width or height is 0 or past " + side + " pixels";
    case PngRefusal::BadStream:
        return "a PNG whose image data does not inflate to exactly its declared size";
    default: return "cannot be read";
    }
}

}  // namespace

void CheckTestImage(const std::string& dir, Findings& out) {
    const std::string full = dir + "/" + kTestImagePath;
    // Cleared so that an older ENOENT cannot pass for the result of this open.
    errno = 0;
    std::FILE* f = OpenRegularFile(full.c_str(), "rb");
    // Saved at once, since later library calls may overwrite errno before the message is chosen.
    const int openErrno = errno;
    if (f == nullptr) {
        out.Add({kTestImagePath, 0, 0, Severity::Note, FindingCode::TestImageMissing,
                 std::string(openErrno == ENOENT ? "no such file" : "cannot be read") + kNothingChanges,
                 ""});
        return;
    }
    // Opened only to tell a missing file from an unreadable one; the next check takes the path,
    // not this handle.
    std::fclose(f);
    const PngRefusal why = CheckPngFile(full.c_str());
    if (why != PngRefusal::None) {
        out.Add({kTestImagePath, 0, 0, Severity::Note, FindingCode::TestImageUnreadable,
                 "refused before SOIL sees it: " + Refusal(why) + kNothingChanges, ""});
        return;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = SOIL_load_image(full.c_str(), &width, &height, &channels, SOIL_LOAD_AUTO);
    if (pixels == nullptr) {
        out.Add({kTestImagePath, 0, 0, Severity::Note, FindingCode::TestImageUnreadable,
                 std::string("SOIL cannot read it (") + SOIL_last_result() + ")" + kNothingChanges, ""});
        return;
    }
    // The pixels belong to the caller. Only the fact that they decoded matters here.
    SOIL_free_image_data(pixels);
}
