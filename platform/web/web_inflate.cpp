// InflatesToExactly for the web build, with the browser's own zlib: DecompressionStream
// "deflate" reads a zlib stream (RFC 1950, checksum included) as zlib's inflate does. The
// program waits (Asyncify) while the browser inflates, counting the bytes and stopping at the
// first chunk past the count expected.
#include <emscripten.h>

#include "platform/inflate.h"

namespace {

EM_ASYNC_JS(int, BrowserInflatesToExactly, (const unsigned char* stream, size_t size, size_t expected), {
    var inflater = new DecompressionStream("deflate");
    var writer = inflater.writable.getWriter();
    writer.write(HEAPU8.slice(stream, stream + size)).catch(function() {});
    writer.close().catch(function() {});
    var reader = inflater.readable.getReader();
    var total = 0;
    try {
        for (;;) {
            var chunk = await reader.read();
            if (chunk.done) return total === expected ? 1 : 0;
            total += chunk.value.length;
            if (total > expected) {
                reader.cancel().catch(function() {});
                return 0;
            }
        }
    } catch (e) {
        // zlib's inflate ends with the stream and leaves what follows it unread; the browser
        // stops there too, and says that something follows.
        return total === expected && /after end/i.test(String(e && e.message)) ? 1 : 0;
    }
});

}  // namespace

bool InflatesToExactly(const unsigned char* stream, size_t size, size_t expected) {
    if (stream == nullptr && size != 0) return false;
    return BrowserInflatesToExactly(stream, size, expected) != 0;
}
