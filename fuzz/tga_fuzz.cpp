// Fuzz target: arbitrary bytes through the TGA decode that LoadTGA runs, from memory, from a
// seekable file and from a stream that cannot tell its length; all three must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/tga_decode.h"

namespace {

// A read-only stream over memory whose seek always fails, like a pipe.
struct Unseekable {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

ssize_t ReadUnseekable(void* cookie, char* buf, size_t n) {
    Unseekable* u = static_cast<Unseekable*>(cookie);
    size_t take = u->size - u->pos < n ? u->size - u->pos : n;
    if (take > 0) std::memcpy(buf, u->data + u->pos, take);
    u->pos += take;
    return static_cast<ssize_t>(take);
}

int SeekFails(void*, off64_t*, int) { return -1; }

struct Result {
    int ok;
    TextureImage image;
};

Result FromMemory(const uint8_t* data, size_t size) {
    Result r = {0, {}};
    r.ok = DecodeTGAMemory(&r.image, data, size);
    return r;
}

Result FromFile(std::FILE* f) {
    Result r = {0, {}};
    if (f == nullptr) std::abort();
    r.ok = DecodeTGA(&r.image, f);
    std::fclose(f);
    return r;
}

Result FromSeekableFile(const uint8_t* data, size_t size) {
    // fmemopen refuses a zero-length buffer; a one-byte buffer opened for reading zero bytes
    // is not possible either, so the empty input goes through an unseekable stream of nothing.
    if (size == 0) return FromMemory(data, 0);
    return FromFile(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
}

Result FromUnseekableFile(const uint8_t* data, size_t size) {
    Unseekable u = {data, size, 0};
    cookie_io_functions_t io = {ReadUnseekable, nullptr, SeekFails, nullptr};
    return FromFile(fopencookie(&u, "rb", io));
}

size_t PixelBytes(const TextureImage& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * (t.bpp / 8);
}

// Same result, same record, same pixels.
void ExpectSame(const Result& a, const Result& b) {
    if (a.ok != b.ok || a.image.width != b.image.width || a.image.height != b.image.height ||
        a.image.bpp != b.image.bpp || a.image.texId != b.image.texId ||
        (a.image.pixels == nullptr) != (b.image.pixels == nullptr))
        std::abort();
    if (a.ok && std::memcmp(a.image.pixels, b.image.pixels, PixelBytes(a.image)) != 0) std::abort();
}

// A decoded image holds the file's pixels with bytes 0 and 2 of each exchanged; a failure holds
// no buffer.
void CheckAgainstFile(const Result& r, const uint8_t* data, size_t size) {
    if (!r.ok) {
        if (r.image.pixels != nullptr) std::abort();
        return;
    }
    const TextureImage& t = r.image;
    if (t.width < 1 || t.width > 65535 || t.height < 1 || t.height > 65535) std::abort();
    if (t.bpp != 24 && t.bpp != 32) std::abort();
    size_t n = PixelBytes(t);
    if (size < 18 || size - 18 < n) std::abort();
    const uint8_t* src = data + 18;
    size_t bpp = t.bpp / 8;
    for (size_t i = 0; i < n; i += bpp) {
        if (t.pixels[i] != src[i + 2] || t.pixels[i + 1] != src[i + 1] || t.pixels[i + 2] != src[i])
            std::abort();
        if (bpp == 4 && t.pixels[i + 3] != src[i + 3]) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Result memory = FromMemory(data, size);
    Result file = FromSeekableFile(data, size);
    Result stream = FromUnseekableFile(data, size);
    CheckAgainstFile(memory, data, size);
    ExpectSame(memory, file);
    ExpectSame(memory, stream);
    std::free(memory.image.pixels);
    std::free(file.image.pixels);
    std::free(stream.image.pixels);
    return 0;
}
