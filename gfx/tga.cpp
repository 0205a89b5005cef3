// LoadTGA: uncompressed 24/32-bit TGA files decoded and uploaded as textures.
// The decode is kept apart from OpenGL so it can be run on a file or a memory buffer alone.
#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/texture.h"
#include "gfx/tga_decode.h"
#include "files/regular_file.h"

namespace {

// ID length 0, no colour map, type 2 (uncompressed true colour), empty colour map, origin 0, 0.
const unsigned char kAcceptedHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Pixel data is read in pieces of this many bytes (a multiple of 3 and of 4, so every piece holds
// whole pixels) and each piece is swapped while it is still in the cache.
const size_t kPiece = 12 * 16384;
// Pixel data up to this size is given its buffer at once: a file shorter than its header says
// then costs at most this much memory, for a moment. Larger sizes are first checked against the
// bytes the file still holds, or the buffer grows with the data when the stream cannot tell.
const size_t kFirstBuffer = kPiece * 8;

// Records why a decode ends and gives its result for a refusal, 0.
int Refuse(TgaRefusal* why, TgaRefusal reason) {
    *why = reason;
    return 0;
}

// A byte source over an open file.
struct FileSource {
    std::FILE* file;

    size_t Read(unsigned char* dst, size_t n) { return std::fread(dst, 1, n, file); }

    // Bytes from the current position to the end, or -1 when the stream cannot tell.
    int64_t Remaining() {
        long here = std::ftell(file);
        if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
        long end = std::ftell(file);
        if (std::fseek(file, here, SEEK_SET) != 0) return -1;
        return end < here ? -1 : static_cast<int64_t>(end) - here;
    }
};

// A byte source over a block of memory.
struct MemorySource {
    const unsigned char* data;
    size_t size;
    size_t pos;

    size_t Read(unsigned char* dst, size_t n) {
        size_t take = size - pos < n ? size - pos : n;
        if (take > 0) std::memcpy(dst, data + pos, take);
        pos += take;
        return take;
    }

    int64_t Remaining() { return static_cast<int64_t>(size - pos); }
};

// Reads size bytes of pixels into buffer piece by piece, swapping each piece. False when the
// source ends first.
template <class Source>
bool ReadPixels(Source& src, unsigned char* buffer, size_t size, unsigned bytesPerPixel) {
    for (size_t done = 0; done < size;) {
        size_t want = size - done < kPiece ? size - done : kPiece;
        size_t got = src.Read(buffer + done, want);
        if (got != want) return false;
        SwapRedBlue(buffer + done, want, bytesPerPixel);
        done += want;
    }
    return true;
}

// For a stream that cannot tell its length: the buffer grows with the data that actually arrives,
// so a short stream never makes it reserve the whole declared size.
template <class Source>
int ReadUnknownLength(TextureImage* image, Source& src, size_t size, unsigned bytesPerPixel,
                      TgaRefusal* why) {
    *why = TgaRefusal::ShortPixels;
    size_t capacity = 0;
    unsigned char* buffer = nullptr;
    for (size_t done = 0; done < size;) {
        if (done == capacity) {
            size_t grown = capacity == 0 ? kFirstBuffer : capacity * 2;
            if (grown > size || grown < capacity) grown = size;
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (bigger == nullptr) {
                *why = TgaRefusal::NoMemory;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        size_t want = capacity - done < kPiece ? capacity - done : kPiece;
        if (!ReadPixels(src, buffer + done, want, bytesPerPixel)) break;
        done += want;
        if (done == size) {
            image->pixels = buffer;
            *why = TgaRefusal::None;
            return 1;
        }
    }
    std::free(buffer);
    image->pixels = nullptr;
    return 0;
}

// Allocates size bytes into image->pixels and fills them from src; on failure pixels is null.
template <class Source>
int ReadWhole(TextureImage* image, Source& src, size_t size, unsigned bytesPerPixel, TgaRefusal* why) {
    image->pixels = static_cast<unsigned char*>(std::malloc(size));
    if (image->pixels == nullptr) return Refuse(why, TgaRefusal::NoMemory);
    if (ReadPixels(src, image->pixels, size, bytesPerPixel)) {
        *why = TgaRefusal::None;
        return 1;
    }
    std::free(image->pixels);
    image->pixels = nullptr;
    return Refuse(why, TgaRefusal::ShortPixels);
}

template <class Source>
int Decode(TextureImage* image, Source& src, TgaRefusal* why, int maxSide) {
    // The 12 fixed bytes and the 6 size bytes, read together; a header cut short anywhere is
    // rejected before anything is stored, as when the two parts are read one after the other.
    unsigned char header[18];
    size_t got = src.Read(header, 18);
    if (got < 12) return Refuse(why, TgaRefusal::ShortHeader);
    if (std::memcmp(header, kAcceptedHeader, 12) != 0) return Refuse(why, TgaRefusal::HeaderBlock);
    if (got < 18) return Refuse(why, TgaRefusal::ShortHeader);
    const unsigned char* info = header + 12;
    image->width = info[0] + 256 * info[1];
    image->height = info[2] + 256 * info[3];
    if (image->width == 0 || image->height == 0) return Refuse(why, TgaRefusal::ZeroSize);
    unsigned depth = info[4];
    if (depth != 24 && depth != 32) return Refuse(why, TgaRefusal::Depth);
    image->bpp = depth;
    if (image->width > maxSide || image->height > maxSide) return Refuse(why, TgaRefusal::TooLarge);
    unsigned bytesPerPixel = depth / 8;
    // At most 65535 * 65535 * 4 bytes: fits 64 bits, not always size_t.
    uint64_t size = static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) *
                    bytesPerPixel;
    if (size <= kFirstBuffer) return ReadWhole(image, src, static_cast<size_t>(size), bytesPerPixel, why);
    // A source that ends before the pixel data would is short: no buffer is reserved for it.
    int64_t left = src.Remaining();
    if ((left >= 0 && static_cast<uint64_t>(left) < size) || size > SIZE_MAX) {
        image->pixels = nullptr;
        return Refuse(why, size > SIZE_MAX ? TgaRefusal::NoMemory : TgaRefusal::ShortPixels);
    }
    if (left < 0) return ReadUnknownLength(image, src, static_cast<size_t>(size), bytesPerPixel, why);
    return ReadWhole(image, src, static_cast<size_t>(size), bytesPerPixel, why);
}

}  // namespace

// With GCC on x86-64 ELF the swap is built twice, for AVX2 and for the baseline, and the loader
// picks one when the program starts; elsewhere it is built once.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define STAGE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define STAGE_VECTOR_CLONES
#endif

STAGE_VECTOR_CLONES
void SwapRedBlue(unsigned char* pixels, size_t size, unsigned bytesPerPixel) {
    size_t i = 0;
    if (bytesPerPixel == 4) {
        // Blocks of 16 pixels with a fixed count, so the compiler turns each block into vector
        // code even at -O2; the pixel as a little-endian word has blue low and red at bits 16-23.
        for (; i + 64 <= size; i += 64) {
            unsigned char* block = pixels + i;
            for (int k = 0; k < 64; k += 4) {
                uint32_t v;
                std::memcpy(&v, block + k, 4);
                v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
                std::memcpy(block + k, &v, 4);
            }
        }
    }
    // 24-bit pixels, and the last few 32-bit ones, one by one.
    for (; i + 2 < size; i += bytesPerPixel) {
        unsigned char t = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = t;
    }
}

int DecodeTGA(TextureImage* image, std::FILE* file) {
    FileSource src{file};
    TgaRefusal why;
    return Decode(image, src, &why, kMaxFrameSide);
}

int DecodeTGAMemory(TextureImage* image, const unsigned char* data, size_t size, TgaRefusal* why) {
    MemorySource src{data, data == nullptr ? 0 : size, 0};
    TgaRefusal ignored;
    return Decode(image, src, why != nullptr ? why : &ignored, kMaxFrameSide);
}

void UploadTGA(TextureImage* image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    image->texId = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    GLenum format = image->bpp == 24 ? GL_RGB : GL_RGBA;
    // Rows are tightly packed; a 24-bit row need not fill a multiple of 4 bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image->width, image->height, 0, format,
                 GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

int DecodeTGAFile(TextureImage* image, const char* path, TgaRefusal* why, int maxSide) {
    TgaRefusal ignored;
    if (why == nullptr) why = &ignored;
    std::FILE* file = OpenRegularFile(path, "rb");
    if (file == nullptr) return Refuse(why, TgaRefusal::CannotOpen);
    // The reads are few and large: without a stream buffer they go straight into the record's
    // buffer, and the size check's seeks do not refill one.
    std::setvbuf(file, nullptr, _IONBF, 0);
    FileSource src{file};
    int decoded = Decode(image, src, why, maxSide);
    std::fclose(file);
    return decoded;
}

// The largest side this GL takes for a texture, and never more than kMaxFrameSide; a driver that
// does not say (the no-op one) gets kMaxFrameSide.
int MaxTextureSide() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    return most > 0 && most < kMaxFrameSide ? static_cast<int>(most) : kMaxFrameSide;
}

int LoadTGA(TextureImage* image, const char* path) {
    if (!DecodeTGAFile(image, path, nullptr, MaxTextureSide())) return 0;
    UploadTGA(image);
    return 1;
}
