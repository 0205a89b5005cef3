// The start-up test image: the program loads it through SOIL and never shows it.
#include <SOIL/SOIL.h>

#include <cerrno>
#include <cstdio>

#include "app/test_image.h"
#include "tools/check/parts.h"

// Reports whether the start-up picture can be opened and decoded. It first opens the file itself,
// to tell a missing one from an unreadable one, and then has SOIL decode it. A failure at either
// step adds one Note and returns; success adds nothing.
void CheckTestImage(const std::string& dir, Findings& out) {
    const std::string full = dir + "/" + kTestImagePath;
    // Cleared so that a value left by an earlier call is not read as ENOENT.
    errno = 0;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    const int openErrno = errno;
    if (f == nullptr) {
        out.Add({kTestImagePath, 0, 0, Severity::Note, "test-image-missing",
                 std::string(openErrno == ENOENT ? "no such file" : "cannot be read") +
                     ": the program loads it at start-up and never shows it, so nothing changes",
                 ""});
        return;
    }
    std::fclose(f);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = SOIL_load_image(full.c_str(), &width, &height, &channels, SOIL_LOAD_AUTO);
    if (pixels == nullptr) {
        out.Add({kTestImagePath, 0, 0, Severity::Note, "test-image-unreadable",
                 std::string("SOIL cannot read it (") + SOIL_last_result() +
                     "): the program loads it at start-up and never shows it, so nothing changes",
                 ""});
        return;
    }
    SOIL_free_image_data(pixels);
}
