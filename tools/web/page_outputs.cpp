// The bench's GIF of a range of ticks and PNG of the tick shown, written by the recorder's own
// writers (GifMovie at its pace, WriteFramePng) from the presents of those ticks as the bench runs
// them again (StageRunAgain); the page is told when the file is there (Module.onOutput).
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/window.h"
#include "platform/web/web_run.h"
#include "tools/lib/gif/gif_movie.h"
#include "tools/lib/gif/gif_pace.h"
#include "tools/lib/recording/png_writer.h"

namespace {

// The output being made: the presents of ticks up to `to`, in order; `next` the one due.
struct Output {
    unsigned int to = 0;        // 0: none being made
    unsigned int next = 0;
    bool gif = false;           // a GIF of the ticks, or a PNG of the one tick
    std::string path;
    GifMovie movie;
    std::vector<uint8_t> rgba;
};

Output output;

// Where the output being made is written, in the program's memory: the page reads it from there.
const char kGifPath[] = "/stage-ticks.gif";
const char kPngPath[] = "/stage-tick.png";

EM_JS(void, NotifyOutput, (int written), {
    if (Module["onOutput"]) Module["onOutput"](written !== 0);
});

void Finish(bool written) {
    output.to = 0;
    NotifyOutput(written ? 1 : 0);
}

// Each present of the ticks asked for, as stage-record takes it: the GIF's pictures are its
// ticks (1, 4, 7, ...), the PNG its one tick. A present out of turn (the page went to another
// tick meanwhile) ends the output unwritten.
void OnPresent(unsigned int index) {
    if (output.to == 0 || index == 0) return;
    if (index != output.next) {
        if (output.gif) GifAbandon(output.movie);
        Finish(false);
        return;
    }
    output.next = index + 1;
    if (!output.gif || IsGifTick(index)) {
        output.rgba.resize(static_cast<size_t>(winX) * winY * 4);
        if (!WebReadFrame(output.rgba.data(), winX, winY)) {
            if (output.gif) GifAbandon(output.movie);
            Finish(false);
            return;
        }
        if (!output.gif) {
            Finish(WriteFramePng(output.path, output.rgba.data(), winX, winY));
            return;
        }
        GifAddFrame(output.movie, output.rgba.data(), kGifDelayCs);
    }
    if (index == output.to) Finish(GifEnd(output.movie));
}

struct Hook {
    Hook() { SetWebPresentHook(OnPresent); }
} hook;

bool Start(unsigned int from, unsigned int to, const char* path, bool gif) {
    if (output.to != 0 || from == 0 || from > to) return false;
    // A GIF holds the ticks of its pace only: the range must hold one.
    if (gif && !IsGifTick(from) && (from - 1) / kGifTickStride == (to - 1) / kGifTickStride) return false;
    // No threads in a page opened from a file: one coder, on the page's own thread.
    if (gif && !GifBegin(output.movie, path, winX, winY, 1)) return false;
    output.to = to;
    output.next = from;
    output.gif = gif;
    output.path = path;
    return true;
}

}  // namespace

// The GIF of ticks from..to, as stage-record --gif writes it for those ticks, once the page has
// them run again; its path, or null when one is being made already, or for ticks that hold none
// of the GIF's (ticks 1, 4, 7, ...).
extern "C" EMSCRIPTEN_KEEPALIVE const char* StageGifOfTicks(unsigned int from, unsigned int to) {
    return Start(from, to, kGifPath, true) ? kGifPath : nullptr;
}

// The PNG of tick `tick`, as stage-record --png writes it, once the page has run it again; its
// path, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* StagePngOfTick(unsigned int tick) {
    return Start(tick, tick, kPngPath, false) ? kPngPath : nullptr;
}

// Drops the output being made (the run it was of has gone): its file is not written.
extern "C" EMSCRIPTEN_KEEPALIVE void StageDropOutput() {
    if (output.to == 0) return;
    if (output.gif) GifAbandon(output.movie);
    output.to = 0;
}
