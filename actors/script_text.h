// The script text reader behind LoadScript: the shared line buffer, the parser of one line and
// a reader over bytes in memory, so tests and fuzz targets can drive it without files.
#ifndef STAGE_ACTORS_SCRIPT_TEXT_H
#define STAGE_ACTORS_SCRIPT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "actors/script.h"

const int LINE_SIZE = 128;
// The line being parsed, with its line end and a terminating NUL; shared by all loads.
extern char Line[LINE_SIZE];

// Parses the first length bytes of text (or fewer, up to a NUL) as "code,operand".
// A text without a comma gives code 0 and operand 0. Numbers wrap modulo 2^32.
void ParseLine(const char* text, int length, int32_t* code, int32_t* operand);

// The steps that a script file holding exactly these bytes gives (as read on this system).
Script ReadScriptBytes(const unsigned char* data, size_t size);

#endif
