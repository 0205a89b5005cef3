// The script text reader behind LoadScript: the parser of one line and a reader over bytes in
// memory, so tests and fuzz targets can drive it without files.
#ifndef STAGE_ACTORS_SCRIPT_TEXT_H
#define STAGE_ACTORS_SCRIPT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "actors/loader.h"

// The most bytes read from one script file, far past 128 lines of 127 characters: the rest of a
// longer file is ignored, as if the file ended there.
const size_t SCRIPT_READ_LIMIT = size_t(1) << 20;

// Parses the first length bytes of text (or fewer, up to a NUL) as "code,operand".
// A text without a comma gives code 0 and operand 0. Numbers wrap modulo 2^32.
void ParseLine(const char* text, int length, int32_t* code, int32_t* operand);

// The steps that a script file holding exactly these bytes gives (as read on this system).
Script ReadScriptBytes(const unsigned char* data, size_t size);

// ReadScriptBytes, calling visit (when not null) after each line is parsed; *used (if given) gets
// the number of bytes read, so the bytes after the 128th line are data + *used to data + size.
Script ReadScriptText(const unsigned char* data, size_t size, ScriptLineVisitor visit, void* user,
                      size_t* used);

#endif
