// The run folder's three folders, named once: the program reads its files from them, and its
// tools, its page (through the web build) and its packages name them from here.
#ifndef STAGE_FILES_RUN_FOLDERS_H
#define STAGE_FILES_RUN_FOLDERS_H

// Macros, so that a file's path is one literal: STAGE_SCRIPTS_FOLDER "/scr_idle.txt".
#define STAGE_SCRIPTS_FOLDER "Scripts"    // the three scripts
#define STAGE_FRAMES_FOLDER "Data"        // the 27 frame files
#define STAGE_TEST_IMAGE_FOLDER "PNG9"    // the start-up test image

#endif
