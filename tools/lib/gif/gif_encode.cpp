// Codes GIFs through giflib into memory. Each thread codes a run of pictures as a GIF of its own
// with the same screen; joined, the first part keeps its header and screen, the others lose
// theirs, and only the last keeps its trailer. giflib's coder starts afresh at every picture, so
// the joined file is the one a single coder would write.
#include "tools/lib/gif/gif_encode.h"

#include <gif_lib.h>

#include <algorithm>
#include <thread>

#include "tools/lib/gif/gif_runs.h"

namespace {

const int kMaxDelayCs = 65535;
const int kPicturesPerThread = 16;  // fewer are not worth a thread

int PaletteBits(const GifPalette& palette) {
    int entries = static_cast<int>(palette.rgb.size() / 3);
    int bits = 1;
    while ((1 << bits) < entries) bits += 1;
    return bits;
}

int AppendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

bool WriteControl(GifFileType* gif, int delayCs, int transparent) {
    GraphicsControlBlock gcb = {};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayCs;
    gcb.TransparentColor = transparent < 0 ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
}

// giflib masks the line in place, so it gets a line of its own.
bool WriteBox(GifFileType* gif, int left, int top, int width, int height, std::vector<GifPixelType>& line,
              int delayCs, int transparent) {
    return WriteControl(gif, delayCs, transparent) &&
           EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_OK &&
           EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
}

bool WritePicture(GifFileType* gif, const GifPicture& p, int transparent, int codeBits, const NearEntries* near) {
    int delay = std::max(p.delayCs, 0);
    std::vector<GifPixelType> line;
    ChooseRunIndices(p.indices, p.same, transparent, codeBits, line, near, &p.loose);
    if (!WriteBox(gif, p.left, p.top, p.width, p.height, line, std::min(delay, kMaxDelayCs), transparent)) {
        return false;
    }
    // The picture's first pixel is what the screen shows there now (or transparent).
    for (delay -= kMaxDelayCs; delay > 0; delay -= kMaxDelayCs) {
        line.resize(1);
        if (!WriteBox(gif, p.left, p.top, 1, 1, line, std::min(delay, kMaxDelayCs), transparent)) return false;
    }
    return true;
}

bool WriteLoopForever(GifFileType* gif) {
    static const GifByteType app[] = "NETSCAPE2.0";
    GifByteType loop[3] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, app) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Pictures [from, to) as a GIF of their own; with loop, the loop extension first.
bool EncodePart(int width, int height, const GifPalette& palette, const std::vector<GifPicture>& pictures,
                size_t from, size_t to, bool loop, const NearEntries* near, std::vector<uint8_t>& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
    if (gif == nullptr) return false;
    ColorMapObject* map = GifMakeMapObject(1 << PaletteBits(palette), nullptr);
    bool ok = map != nullptr;
    for (size_t i = 0; ok && i * 3 < palette.rgb.size(); ++i) {
        map->Colors[i] = {palette.rgb[i * 3], palette.rgb[i * 3 + 1], palette.rgb[i * 3 + 2]};
    }
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK && (!loop || WriteLoopForever(gif));
    const int codeBits = std::max(PaletteBits(palette), 2);  // giflib codes pixels of at least 2 bits
    for (size_t i = from; ok && i < to; ++i) ok = WritePicture(gif, pictures[i], palette.transparent, codeBits, near);
    if (map != nullptr) GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace

bool EncodeGif(int width, int height, const GifPalette& palette, const std::vector<GifPicture>& pictures,
               int threads, std::vector<uint8_t>& out, int nearBound) {
    return EncodeGifRun(width, height, palette, pictures, threads, true, true, out, nearBound);
}

bool EncodeGifRun(int width, int height, const GifPalette& palette, const std::vector<GifPicture>& pictures,
                  int threads, bool withHead, bool withTrailer, std::vector<uint8_t>& out, int nearBound) {
    // A palette that holds every colour of the clip stays exact.
    const bool lossy = nearBound > 0 && !palette.exact;
    const NearEntries near = lossy ? MakeNearEntries(palette.rgb, palette.transparent, nearBound) : NearEntries();
    size_t parts = std::min<size_t>(std::max(threads, 1), std::max<size_t>(pictures.size() / kPicturesPerThread, 1));
    std::vector<std::vector<uint8_t>> coded(parts);
    std::vector<char> ok(parts, 0);
    auto code = [&](size_t k) {
        size_t from = pictures.size() * k / parts, to = pictures.size() * (k + 1) / parts;
        ok[k] = EncodePart(width, height, palette, pictures, from, to, k == 0 && withHead, lossy ? &near : nullptr,
                           coded[k]);
    };
    std::vector<std::thread> workers;
    for (size_t k = 1; k < parts; ++k) workers.emplace_back(code, k);
    code(0);
    for (std::thread& t : workers) t.join();
    // Header (6 bytes), screen (7) and colour table; the trailer is one byte.
    const size_t head = 6 + 7 + 3 * (size_t(1) << PaletteBits(palette));
    out.clear();
    for (size_t k = 0; k < parts; ++k) {
        const std::vector<uint8_t>& part = coded[k];
        if (!ok[k] || part.size() < head + 1 || part.back() != 0x3B) return false;
        size_t begin = k == 0 && withHead ? 0 : head;
        size_t end = k + 1 == parts && withTrailer ? part.size() : part.size() - 1;
        if (begin == head && end > begin && part[begin] != 0x21) return false;  // a picture's control block
        out.insert(out.end(), part.begin() + begin, part.begin() + end);
    }
    return true;
}
