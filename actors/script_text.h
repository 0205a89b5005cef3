// The script text reader behind LoadScript: the shared line buffer, the parser of one line and
// a reader over bytes in memory, so tests and fuzz targets can drive it without files.
#ifndef STAGE_ACTORS_SCRIPT_TEXT_H
#define STAGE_ACTORS_SCRIPT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "actors/script.h"

const int LINE_SIZE = 128;
// The most bytes read from one script file, far past 128 lines of 127 characters: the rest of a
// longer file is ignored, as if the file ended there.
const size_t SCRIPT_READ_LIMIT = size_t(1) << 20;
// The line being parsed, with its line end and a terminating NUL; shared by all loads.
extern char Line[LINE_SIZE];

// Parses the first length bytes of text (or fewer, up to a NUL) as "code,operand".
// A text without a comma gives code 0 and operand 0. Numbers wrap modulo 2^32.
void ParseLine(const char* text, int length, int32_t* code, int32_t* operand);

// The steps that a script file holding exactly these bytes gives (as read on this system).
Script ReadScriptBytes(const unsigned char* data, size_t size);

// Sees each line as the loader takes it, for tools that place what a line became: the step it
// fills, the bytes kept in Line (length of them, with the line end, at most LINE_SIZE - 1) and how
// many bytes of a longer line were skipped after them (its LF included).
typedef void (*ScriptLineVisitor)(int step, const char* line, int length, size_t skipped, void* user);
// ReadScriptBytes, calling visit after each line is parsed; *used (if given) gets the number of
// bytes read, so the bytes after the 128th line are data + *used to data + size.
Script ReadScriptLines(const unsigned char* data, size_t size, ScriptLineVisitor visit, void* user,
                       size_t* used);

#endif
