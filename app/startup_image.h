// The start-up test image: its file and the flags SOIL loads it with (mipmaps, vertical flip,
// DXT compression, NTSC-safe colours). It is loaded once and never shown.
#ifndef STAGE_APP_STARTUP_IMAGE_H
#define STAGE_APP_STARTUP_IMAGE_H

#include <SOIL/SOIL.h>

#include "files/run_folders.h"

const char kTestImagePath[] = STAGE_TEST_IMAGE_FOLDER "/hk01_01.png";
const unsigned int kTestImageFlags = SOIL_FLAG_MIPMAPS | SOIL_FLAG_INVERT_Y |
                                     SOIL_FLAG_COMPRESS_TO_DXT | SOIL_FLAG_NTSC_SAFE_RGB;

#endif
