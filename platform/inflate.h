// Counting inflate for the test image's check: every build links zlib's, in inflate/ (in the
// browser the zlib built from Debian's sources).
#ifndef STAGE_PLATFORM_INFLATE_H
#define STAGE_PLATFORM_INFLATE_H

#include <cstddef>

// Whether the zlib stream of size bytes is whole and valid (checksum included) and inflates to
// exactly `expected` bytes; the inflate stops at the first byte past them.
bool InflatesToExactly(const unsigned char* stream, size_t size, size_t expected);

#endif
