// Keeps each frame as the pixels that changed from the one before, weighing every colour by how
// long it is on screen; GifEnd chooses the clip's palette from those weights and writes each
// frame as the box of pixels whose palette entry changed, unchanged ones free to be transparent.
#include "tools/lib/gif/gif_movie.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <zlib.h>

#include "tools/lib/gif/gif_encode.h"
#include "tools/lib/out/output_file.h"
#include "tools/lib/out/write_fully.h"

namespace {

// The screen keeps pixels as loaded from RGBA bytes (red in the low byte); alpha never counts.
const uint32_t kRgbMask = 0x00FFFFFFu;

uint32_t KeyOfLoaded(uint32_t loaded) {
    return ((loaded & 0xFF) << 16) | (loaded & 0xFF00) | ((loaded >> 16) & 0xFF);
}

// Delays add up to at most 2^30 hundredths (four months); a negative one counts as 0.
int AddDelay(int a, int b) {
    const int64_t most = int64_t(1) << 30;
    return static_cast<int>(std::min<int64_t>(int64_t(std::max(a, 0)) + std::max(b, 0), most));
}

// The pictures are coded this many at a time.
const size_t kPicturesPerRun = 64;
// How far (the sum of the three channels' differences) a changed pixel of a quantized clip may
// be coded from its palette entry to lengthen the coder's strings; it shows so until it changes
// again. With kBriefFrames, chosen on the demo: its mean error goes from 0.0052 to 0.0062 a
// channel (ffmpeg's two-pass palette: 0.0074) and the file is 3.7 % smaller.
const int kNearBound = 8;
// Only a pixel that changes again within this many frames may be coded so: the error then lasts
// a few frames, where on a pixel that stays it would count in every frame to come.
const int kBriefFrames = 2;

// bytes compressed with zlib's fastest level into out; false when zlib fails.
bool Deflate(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 1) != Z_OK) return false;
    out.resize(size);
    out.shrink_to_fit();
    return true;
}

// A frame's changes as bytes: for each, the gap from the pixel after the one before as a base-128
// varint, then its colour's three bytes; then compressed (zlib's fastest level). False when zlib
// fails.
bool Pack(const std::vector<GifChange>& changes, std::vector<uint8_t>& raw, GifFrame& frame) {
    raw.clear();
    uint32_t next = 0;
    for (const GifChange& c : changes) {
        for (uint32_t gap = c.at - next; ; gap >>= 7) {
            raw.push_back(static_cast<uint8_t>((gap & 0x7F) | (gap > 0x7F ? 0x80 : 0)));
            if (gap <= 0x7F) break;
        }
        raw.push_back(static_cast<uint8_t>(c.colour >> 16));
        raw.push_back(static_cast<uint8_t>(c.colour >> 8));
        raw.push_back(static_cast<uint8_t>(c.colour));
        next = c.at + 1;
    }
    if (!Deflate(raw, frame.packed)) return false;
    frame.count = static_cast<uint32_t>(changes.size());
    return true;
}

// The changes Pack packed, back; false when the bytes do not hold them.
bool Unpack(const GifFrame& frame, std::vector<uint8_t>& raw, std::vector<GifChange>& changes) {
    changes.clear();
    raw.resize(static_cast<size_t>(frame.count) * 8);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, frame.packed.data(), static_cast<uLong>(frame.packed.size())) != Z_OK) {
        return false;
    }
    uint32_t next = 0;
    for (size_t i = 0; i < size && changes.size() < frame.count;) {
        uint32_t gap = 0;
        for (int shift = 0; i < size; shift += 7) {
            const uint8_t b = raw[i++];
            gap |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0 || shift > 28) break;
        }
        if (size - i < 3) return false;
        const uint32_t colour = (uint32_t(raw[i]) << 16) | (uint32_t(raw[i + 1]) << 8) | raw[i + 2];
        i += 3;
        changes.push_back({next + gap, colour});
        next += gap + 1;
    }
    return changes.size() == frame.count;
}

// The count bytes Deflate compressed, back.
bool Inflate(const std::vector<uint8_t>& packed, uint32_t count, std::vector<uint8_t>& out) {
    out.resize(count);
    uLongf size = count;
    return count == 0 || (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
                          size == count);
}

// For each change of each frame, how many frames it shows before that pixel changes again (or
// the clip ends), at most 255: the frames read from the last back. Uses m.since for the frame of
// each pixel's next change.
bool NoteHowLongEachShows(GifMovie& m) {
    const uint32_t frames = static_cast<uint32_t>(m.frames.size());
    m.since.assign(m.screen.size(), frames);
    std::vector<uint8_t> shows;
    for (uint32_t j = frames; j-- > 0;) {
        if (!Unpack(m.frames[j], m.scratch, m.changes)) return false;
        shows.resize(m.changes.size());
        for (size_t k = 0; k < m.changes.size(); ++k) {
            uint32_t& next = m.since[m.changes[k].at];
            shows[k] = static_cast<uint8_t>(std::min<uint32_t>(next - j, 255));
            next = j;
        }
        if (!Deflate(shows, m.frames[j].shows)) return false;
    }
    return true;
}

// Palette entries of colours, remembering the last colour looked up (runs of one colour are common).
struct IndexLookup {
    const ColourTable& table;
    uint32_t lastKey = kNoColour;
    uint8_t lastIndex = 0;
    uint8_t operator()(uint32_t key) {
        if (key != lastKey) {
            lastKey = key;
            lastIndex = PaletteIndexOf(table, key);
        }
        return lastIndex;
    }
};

// Turns the kept frames into pictures, keeping the palette entries on screen.
struct PictureMaker {
    const GifMovie& movie;
    int transparent;
    IndexLookup lookup;
    std::vector<uint8_t> onScreen;  // palette entry of every screen pixel
    std::vector<GifChange> changed; // this frame's pixels whose entry changed (colour = entry)
    std::vector<uint32_t> brief;    // those of them that change again within kBriefFrames frames

    // The box of the frame's pixels whose palette entry changed (the whole screen for the first
    // frame); false when none did.
    bool Make(const std::vector<GifChange>& changes, const std::vector<uint8_t>& shows, int delayCs, bool first,
              GifPicture& pic) {
        const int w = movie.width;
        changed.clear();
        brief.clear();
        int x0 = w, y0 = movie.height, x1 = -1, y1 = -1;
        for (size_t k = 0; k < changes.size(); ++k) {
            const GifChange& c = changes[k];
            uint8_t index = lookup(c.colour);
            if (!first && index == onScreen[c.at]) continue;
            onScreen[c.at] = index;
            changed.push_back({c.at, index});
            if (k < shows.size() && shows[k] <= kBriefFrames) brief.push_back(c.at);
            int x = static_cast<int>(c.at % w), y = static_cast<int>(c.at / w);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;  // changes come in screen order
        }
        if (first) x0 = 0, y0 = 0, x1 = w - 1, y1 = movie.height - 1;
        if (x1 < x0) return false;
        pic.left = x0;
        pic.top = y0;
        pic.width = x1 - x0 + 1;
        pic.height = y1 - y0 + 1;
        pic.delayCs = delayCs;
        pic.indices.resize(static_cast<size_t>(pic.width) * pic.height);
        for (int y = 0; y < pic.height; ++y) {
            std::memcpy(&pic.indices[static_cast<size_t>(y) * pic.width],
                        &onScreen[static_cast<size_t>(y0 + y) * w + x0], pic.width);
        }
        // The changed pixels shown briefly may take a near entry.
        pic.loose.assign(pic.indices.size(), 0);
        for (uint32_t at : brief) pic.loose[(at / w - y0) * pic.width + (at % w - x0)] = 1;
        if (transparent < 0 || first) return true;
        // Every pixel of the box but the changed ones shows its entry already.
        pic.same.assign(pic.indices.size(), 1);
        for (const GifChange& c : changed) {
            size_t x = c.at % w - x0, y = c.at / w - y0;
            pic.same[y * pic.width + x] = 0;
        }
        return true;
    }
};

}  // namespace

bool GifBegin(GifMovie& movie, const std::string& path, int width, int height, int coders) {
    movie = GifMovie();
    movie.coders = coders;
    movie.width = width;
    movie.height = height;
    bool sizeOk = width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
                  static_cast<int64_t>(width) * height <= kGifMaxPixels;
    movie.path = AbsoluteOutput(path);
    movie.error = sizeOk ? "" : "is too large a picture for a GIF";
    movie.fd = sizeOk ? OpenOutputFd(movie.path, movie.temp, movie.error) : -1;
    movie.failed = movie.fd < 0;
    return !movie.failed;
}

void GifAddFrame(GifMovie& m, const uint8_t* rgba, int delayCs) {
    if (m.fd < 0 || m.failed || rgba == nullptr) return;
    const bool first = m.screen.empty();
    if (first) {
        m.screen.assign(static_cast<size_t>(m.width) * m.height, 0);
        m.since.assign(m.screen.size(), 0);
    }
    GifFrame frame;
    frame.delayCs = AddDelay(delayCs, 0);
    m.changes.clear();
    const size_t rowBytes = static_cast<size_t>(m.width) * 4;
    std::vector<uint32_t> row(m.width);
    for (int y = 0; y < m.height; ++y) {
        uint32_t* shown = &m.screen[static_cast<size_t>(y) * m.width];
        // Rows are kept byte for byte, so most unchanged ones are found by one comparison.
        if (!first && std::memcmp(shown, rgba + y * rowBytes, rowBytes) == 0) continue;
        std::memcpy(row.data(), rgba + y * rowBytes, rowBytes);
        for (int x = 0; x < m.width; ++x) {
            bool changed = first || ((row[x] ^ shown[x]) & kRgbMask) != 0;
            if (changed) {
                size_t at = static_cast<size_t>(y) * m.width + x;
                if (!first) AddColourWeight(m.colours, KeyOfLoaded(shown[x]), m.given - m.since[at]);
                m.since[at] = m.given;
                m.changes.push_back({static_cast<uint32_t>(at), KeyOfLoaded(row[x])});
            }
            shown[x] = row[x];
        }
    }
    m.given += 1;
    if (!m.changes.empty()) {
        if (!Pack(m.changes, m.scratch, frame)) {
            m.failed = true;
            return;
        }
        m.frames.push_back(std::move(frame));
    } else if (!m.frames.empty()) {
        m.frames.back().delayCs = AddDelay(m.frames.back().delayCs, delayCs);
    }
}

bool GifEnd(GifMovie& m) {
    if (m.fd < 0) return false;
    bool ok = !m.failed;
    // Every pixel's last colour shows until the end.
    for (size_t i = 0; ok && i < m.screen.size(); ++i) {
        AddColourWeight(m.colours, KeyOfLoaded(m.screen[i]), m.given - m.since[i]);
    }
    GifPalette palette;
    ok = ok && ChoosePalette(m.colours, m.frames.size() > 1, palette) && NoteHowLongEachShows(m);
    // The pictures are made, coded and written a batch at a time, so a long clip never holds
    // all of its pictures at once; the last one made waits for the next, which may lengthen it.
    std::vector<GifPicture> pictures;
    std::vector<uint8_t> bytes, shows;
    bool headWritten = false;
    auto writeRun = [&](size_t count, bool last) {
        std::vector<GifPicture> run(std::make_move_iterator(pictures.begin()),
                                    std::make_move_iterator(pictures.begin() + static_cast<std::ptrdiff_t>(count)));
        pictures.erase(pictures.begin(), pictures.begin() + static_cast<std::ptrdiff_t>(count));
        ok = ok && EncodeGifRun(m.width, m.height, palette, run, m.coders, !headWritten, last, bytes,
                           kNearBound) &&
             WriteFully(m.fd, bytes.data(), bytes.size());
        headWritten = true;
    };
    if (ok) {
        PictureMaker maker{m, palette.transparent, IndexLookup{m.colours}, {}, {}, {}};
        maker.onScreen.assign(static_cast<size_t>(m.width) * m.height, 0);
        for (size_t i = 0; ok && i < m.frames.size(); ++i) {
            GifPicture pic;
            ok = Unpack(m.frames[i], m.scratch, m.changes) && Inflate(m.frames[i].shows, m.frames[i].count, shows);
            std::vector<uint8_t>().swap(m.frames[i].packed);
            std::vector<uint8_t>().swap(m.frames[i].shows);
            if (ok && maker.Make(m.changes, shows, m.frames[i].delayCs, i == 0, pic)) {
                pictures.push_back(std::move(pic));
                if (pictures.size() > kPicturesPerRun) writeRun(kPicturesPerRun, false);
            } else if (ok && !pictures.empty()) {
                pictures.back().delayCs = AddDelay(pictures.back().delayCs, m.frames[i].delayCs);
            }
        }
        m.frames.clear();
    }
    if (ok) writeRun(pictures.size(), true);
    bool closed = close(m.fd) == 0;
    m.fd = -1;
    m.frames.clear();
    m.screen.clear();
    m.since.clear();
    m.changes = {};
    m.scratch = {};
    if (!(closed && ok)) {
        DropTemp(m.temp);
        return false;
    }
    return MoveIntoPlace(m.temp, m.path);
}

void GifAbandon(GifMovie& m) {
    if (m.fd < 0) return;
    close(m.fd);
    m.fd = -1;
    DropTemp(m.temp);
    m = GifMovie();
}
