// Builds the hostile PNGs: the zlib stream is one block of zeros compressed once with a full
// flush (which ends byte-aligned with an empty history) and repeated, so a gigabyte of zeros
// costs one megabyte of compression.
#include "png_bomb.h"

#include <zlib.h>

#include <string>

namespace {

void Big32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}


// deflate() of `in` with `flush`, all of its output.
std::string Deflate(z_stream& z, const std::string& in, int flush) {
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buffer[65536];
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
    return out;
}

}  // namespace

std::string ZlibOfZeros(uint64_t n) {
    const uint64_t kBlock = 1u << 20;
    z_stream z = {};
    deflateInit(&z, 9);
    const std::string zeros(kBlock, '\0');
    std::string stream = Deflate(z, "", Z_FULL_FLUSH);  // the two header bytes
    const std::string block = Deflate(z, zeros, Z_FULL_FLUSH);
    deflateEnd(&z);
    for (uint64_t done = 0; done + kBlock <= n; done += kBlock) stream += block;
    // The rest, then the final block and the Adler-32 of n zeros (a stays 1, b grows by 1 a byte).
    const uint64_t rest = n % kBlock;
    z = {};
    deflateInit(&z, 9);
    std::string tail = Deflate(z, std::string(rest, '\0'), Z_FINISH);
    deflateEnd(&z);
    stream += tail.substr(2, tail.size() - 6);
    Big32(stream, static_cast<uint32_t>(((n % 65521) << 16) | 1));
    return stream;
}

std::string PngChunk(const char* type, const std::string& body) {
    std::string chunk;
    Big32(chunk, static_cast<uint32_t>(body.size()));
    const std::string typed = std::string(type, 4) + body;
    chunk += typed;
    Big32(chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                             static_cast<uInt>(typed.size()))));
    return chunk;
}

std::string IhdrBody(uint32_t width, uint32_t height, int depth, int colour, int interlace) {
    std::string body;
    Big32(body, width);
    Big32(body, height);
    body += static_cast<char>(depth);
    body += static_cast<char>(colour);
    body += std::string(2, '\0');
    body += static_cast<char>(interlace);
    return body;
}

std::string PngFile(const std::string& ihdr, const std::vector<std::string>& idats) {
    std::string png = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr);
    for (const std::string& data : idats) png += PngChunk("IDAT", data);
    return png + PngChunk("IEND", "");
}

std::string PngOfZeros(uint32_t width, uint32_t height, uint64_t inflated) {
    return PngFile(IhdrBody(width, height, 8, 2), {ZlibOfZeros(inflated)});
}

std::string PngBomb() { return PngOfZeros(1, 1, uint64_t(1100) << 20); }
