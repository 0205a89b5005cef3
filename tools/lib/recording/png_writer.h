// Writes one presented frame as an 8-bit RGB PNG file.
#ifndef STAGE_TOOLS_LIB_RECORDING_PNG_WRITER_H
#define STAGE_TOOLS_LIB_RECORDING_PNG_WRITER_H

#include <cstdint>
#include <string>

// rgba: width x height pixels, top row first; the alpha channel is dropped. False on any failure.
bool WriteFramePng(const std::string& path, const uint8_t* rgba, int width, int height);

#endif
