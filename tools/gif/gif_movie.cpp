// Keeps each frame as the pixels that changed from the one before, weighing every colour by how
// long it is on screen; GifEnd chooses the clip's palette from those weights and writes each
// frame as the box of pixels whose palette entry changed, unchanged ones free to be transparent.
#include "tools/gif/gif_movie.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/gif/gif_encode.h"
#include "tools/out/output_file.h"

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

// giflib's coder is the slowest step at the end: this many run side by side.
const int kCoderThreads = 4;

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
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

    // The box of the frame's pixels whose palette entry changed (the whole screen for the first
    // frame); false when none did.
    bool Make(const GifFrame& f, bool first, GifPicture& pic) {
        const int w = movie.width;
        changed.clear();
        int x0 = w, y0 = movie.height, x1 = -1, y1 = -1;
        for (const GifChange& c : f.changes) {
            uint8_t index = lookup(c.colour);
            if (!first && index == onScreen[c.at]) continue;
            onScreen[c.at] = index;
            changed.push_back({c.at, index});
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
        pic.delayCs = f.delayCs;
        pic.indices.resize(static_cast<size_t>(pic.width) * pic.height);
        for (int y = 0; y < pic.height; ++y) {
            std::memcpy(&pic.indices[static_cast<size_t>(y) * pic.width],
                        &onScreen[static_cast<size_t>(y0 + y) * w + x0], pic.width);
        }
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

bool GifBegin(GifMovie& movie, const std::string& path, int width, int height) {
    movie = GifMovie();
    movie.width = width;
    movie.height = height;
    bool sizeOk = width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
                  static_cast<int64_t>(width) * height <= kGifMaxPixels;
    movie.path = AbsoluteOutput(path);
    movie.temp = TempBeside(movie.path);
    movie.fd = sizeOk ? open(movie.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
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
                frame.changes.push_back({static_cast<uint32_t>(at), KeyOfLoaded(row[x])});
            }
            shown[x] = row[x];
        }
    }
    m.given += 1;
    if (!frame.changes.empty()) {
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
    ok = ok && ChoosePalette(m.colours, m.frames.size() > 1, palette);
    std::vector<GifPicture> pictures;
    if (ok) {
        PictureMaker maker{m, palette.transparent, IndexLookup{m.colours}, {}, {}};
        maker.onScreen.assign(static_cast<size_t>(m.width) * m.height, 0);
        for (size_t i = 0; i < m.frames.size(); ++i) {
            GifPicture pic;
            if (maker.Make(m.frames[i], i == 0, pic)) {
                pictures.push_back(std::move(pic));
            } else if (!pictures.empty()) {
                pictures.back().delayCs = AddDelay(pictures.back().delayCs, m.frames[i].delayCs);
            }
        }
        m.frames.clear();
    }
    std::vector<uint8_t> bytes;
    ok = ok && EncodeGif(m.width, m.height, palette, pictures, kCoderThreads, bytes) && WriteAll(m.fd, bytes);
    bool closed = close(m.fd) == 0;
    m.fd = -1;
    m.frames.clear();
    m.screen.clear();
    m.since.clear();
    if (!(closed && ok)) {
        unlink(m.temp.c_str());
        return false;
    }
    return MoveIntoPlace(m.temp, m.path);
}

void GifAbandon(GifMovie& m) {
    if (m.fd < 0) return;
    close(m.fd);
    m.fd = -1;
    unlink(m.temp.c_str());
    m = GifMovie();
}
