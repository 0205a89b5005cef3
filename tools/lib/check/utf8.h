// Where well-formed UTF-8 sequences stand in a text, for the checker's columns and the language
// server's positions alike.
#ifndef STAGE_TOOLS_LIB_CHECK_UTF8_H
#define STAGE_TOOLS_LIB_CHECK_UTF8_H

#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when the byte there starts
// none: overlong forms, surrogates and code points past U+10FFFF are not well formed.
size_t Utf8SequenceLength(const std::string& s, size_t i);

#endif
