// InflatesToExactly with zlib: the stream is inflated into a small scratch buffer, only counting
// the bytes, and the inflate stops at the first byte past the count expected.
#include <zlib.h>

#include <climits>

#include "platform/inflate.h"

bool InflatesToExactly(const unsigned char* stream, size_t size, size_t expected) {
    if (size > UINT_MAX) return false;
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(size);
    unsigned char scratch[65536];
    size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        status = inflate(&z, Z_NO_FLUSH);
        total += sizeof scratch - z.avail_out;
        if (total > expected) break;
        // No input left and no room used: a stream cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && total == expected;
}
