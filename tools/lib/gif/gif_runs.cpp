// Mirrors giflib's LZW coder (EGifCompressLine): the first pixel starts the string; each next
// pixel extends it when (string, pixel) is in the table, otherwise the string's code goes out,
// the pixel starts the next one and (string, pixel) gets the next free code, until code 4095,
// where the table starts afresh. At each string the coder starts, the free choices are those of
// the longest string the table holds from there (a short depth-first search, the transparent
// entry first: unchanged areas are its long runs); the coder's walk then goes on past it as far
// as the table reaches, a free pixel taking the transparent entry where that extends the string.
// Where the string would end at a pixel the picture changes, that pixel may take a palette entry
// near its own that the table extends the string by, when the string then goes on exactly.
#include "tools/lib/gif/gif_runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

const int kMaxCode = 4095;  // giflib's LZ_MAX_CODE: at this code the table starts afresh

// The string table: next[code * 256 + pixel] is the code of that string extended by the pixel,
// 0 while there is none (no string ever gets code 0). Codes in use are listed for the reset.
class StringTable {
  public:
    StringTable() : next_(size_t(kMaxCode + 1) * 256, 0) {}
    // An empty table for a picture coded with codeBits-bit pixels.
    void Start(int codeBits) {
        Clear();
        first_ = (1 << codeBits) + 2;
        running_ = first_;
    }
    uint16_t Find(int code, int pixel) const { return next_[size_t(code) * 256 + pixel]; }
    // After a string's code went out: the table gets (code, pixel) or, when full, starts afresh.
    void Add(int code, int pixel) {
        if (running_ >= kMaxCode) {
            Clear();
            running_ = first_;
            return;
        }
        const uint32_t slot = uint32_t(code) * 256 + uint32_t(pixel);
        next_[slot] = static_cast<uint16_t>(running_++);
        used_.push_back(slot);
    }

  private:
    void Clear() {
        for (uint32_t slot : used_) next_[slot] = 0;
        used_.clear();
    }
    int first_ = 0;    // the first code after the clear and end codes
    int running_ = 0;  // the next free code
    std::vector<uint16_t> next_;
    std::vector<uint32_t> used_;
};

}  // namespace

namespace {

// How many table steps the search for one string may try before it takes its first way.
const int kSearchSteps = 96;
// A pixel takes a near entry only where the string then goes on exactly at least this far.
const size_t kNearRun = 1;

// The longest string the coder will find from pixel `from` on, over the free choices: a search
// of the table, depth first, the transparent entry first, within kSearchSteps steps.
class StringSearch {
  public:
    StringSearch(const StringTable& t, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& same,
                 const std::vector<uint8_t>& loose, uint8_t clear, const NearEntries* near)
        : t_(t), indices_(indices), same_(same), loose_(loose), clear_(clear), near_(near) {}

    // Writes the chosen entries of the longest string from `from` into out; returns its length.
    size_t Longest(size_t from, std::vector<uint8_t>& out) {
        steps_ = 0;
        best_.clear();
        path_.clear();
        const uint8_t own = indices_[from];
        for (uint8_t first : {clear_, own}) {
            if (first == clear_ && !same_[from]) continue;
            path_.assign(1, first);
            Extend(from + 1, first);
            if (first == own) break;
        }
        for (size_t k = 0; k < best_.size(); ++k) out[from + k] = best_[k];
        return best_.size();
    }

  private:
    void Extend(size_t at, int code) {
        ++steps_;
        bool longer = false;
        if (at < indices_.size()) {
            const uint8_t own = indices_[at];
            for (uint8_t next : {clear_, own}) {
                if (next == clear_ && !same_[at]) continue;
                const uint16_t c = t_.Find(code, next);
                if (c != 0 && steps_ < kSearchSteps) {
                    longer = true;
                    path_.push_back(next);
                    Extend(at + 1, c);
                    path_.pop_back();
                }
                if (next == own) break;
            }
            if (near_ != nullptr && loose_[at] && own < near_->of.size()) {
                for (uint8_t next : near_->of[own]) {
                    const uint16_t c = t_.Find(code, next);
                    if (c == 0 || steps_ >= kSearchSteps) continue;
                    longer = true;
                    path_.push_back(next);
                    Extend(at + 1, c);
                    path_.pop_back();
                }
            }
        }
        if (!longer && path_.size() > best_.size()) best_ = path_;
    }

    const StringTable& t_;
    const std::vector<uint8_t>& indices_;
    const std::vector<uint8_t>& same_;
    const std::vector<uint8_t>& loose_;
    uint8_t clear_;
    const NearEntries* near_;
    int steps_ = 0;
    std::vector<uint8_t> path_, best_;
};

// How many pixels from `at` on extend the string of `code` as themselves or, where free, as
// the transparent entry, up to kNearRun.
size_t ExactRun(const StringTable& t, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& same,
                uint8_t clear, size_t at, int code) {
    size_t run = 0;
    for (size_t k = at; k < indices.size() && run < kNearRun; ++k, ++run) {
        uint16_t c = same[k] ? t.Find(code, clear) : 0;
        if (c == 0) c = t.Find(code, indices[k]);
        if (c == 0) break;
        code = c;
    }
    return run;
}

int EntryDistance(const std::vector<uint8_t>& rgb, size_t a, size_t b) {
    return std::abs(rgb[a * 3] - rgb[b * 3]) + std::abs(rgb[a * 3 + 1] - rgb[b * 3 + 1]) +
           std::abs(rgb[a * 3 + 2] - rgb[b * 3 + 2]);
}

}  // namespace

NearEntries MakeNearEntries(const std::vector<uint8_t>& rgb, int transparent, int bound) {
    NearEntries near;
    const size_t entries = std::min<size_t>(rgb.size() / 3, 256);
    near.of.resize(entries);
    for (size_t a = 0; bound > 0 && a < entries; ++a) {
        if (static_cast<int>(a) == transparent) continue;
        std::vector<std::pair<int, uint8_t>> found;
        for (size_t b = 0; b < entries; ++b) {
            const int d = EntryDistance(rgb, a, b);
            if (b != a && static_cast<int>(b) != transparent && d <= bound) found.push_back({d, uint8_t(b)});
        }
        std::sort(found.begin(), found.end());
        for (const auto& f : found) near.of[a].push_back(f.second);
    }
    return near;
}

void ChooseRunIndices(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& sameGiven, int transparent,
                      int codeBits, std::vector<uint8_t>& out, const NearEntries* near,
                      const std::vector<uint8_t>* looseGiven) {
    out = indices;
    const bool free = transparent >= 0 && sameGiven.size() == indices.size();
    const bool lossy = near != nullptr && !near->of.empty() &&
                       (looseGiven == nullptr || looseGiven->size() == indices.size());
    if (indices.empty() || (!free && !lossy)) return;
    thread_local std::vector<uint8_t> none;
    none.assign(free ? 0 : indices.size(), 0);
    const std::vector<uint8_t>& same = free ? sameGiven : none;
    // A pixel may take a near entry where it is loose and not shown already.
    thread_local std::vector<uint8_t> loose;
    loose.assign(lossy ? indices.size() : 0, 0);
    for (size_t i = 0; i < loose.size(); ++i) loose[i] = !same[i] && (looseGiven == nullptr || (*looseGiven)[i]);
    // One table per coder thread, emptied for each picture as the coder starts each afresh.
    thread_local StringTable t;
    t.Start(codeBits);
    // Without a transparent entry no pixel is free, so the entry searched first never counts.
    const uint8_t clear = static_cast<uint8_t>(free ? transparent : 0);
    StringSearch search(t, indices, same, loose, clear, lossy ? near : nullptr);
    size_t at = 0;
    int last = -1;  // the code of the string before, which the table extends by this one's first pixel
    while (at < out.size()) {
        const size_t searched = at + search.Longest(at, out);
        if (last >= 0) t.Add(last, out[at]);
        // The coder's own walk: the searched way, which the entry just added can only lengthen,
        // then on as far as the table goes, the free choices taking the transparent entry first.
        int code = out[at];
        size_t k = at + 1;
        for (; k < out.size(); ++k) {
            uint8_t pixel = out[k];
            if (k >= searched && same[k] && t.Find(code, clear) != 0) pixel = clear;
            uint16_t longer = t.Find(code, pixel);
            if (longer == 0 && lossy && loose[k] && indices[k] < near->of.size()) {
                // A pixel the picture changes: the near entry after which the string goes on
                // furthest exactly, if it goes on at least kNearRun pixels (else the error
                // would buy a single pixel).
                size_t bestRun = 0;
                for (uint8_t e : near->of[indices[k]]) {
                    const uint16_t c = t.Find(code, e);
                    if (c == 0) continue;
                    const size_t run = ExactRun(t, indices, same, clear, k + 1, c);
                    if (run > bestRun) bestRun = run, pixel = e, longer = c;
                }
                if (bestRun < kNearRun) longer = 0;
            }
            if (longer == 0) break;
            out[k] = pixel;
            code = longer;
        }
        last = code;
        at = k;
    }
}
