// The register trace writer: rows are formatted by hand straight into one large buffer, which is
// written whole each time it fills, so runs of 100,000 ticks stay quick.
#include "tools/lib/recording/trace.h"

#include <cstring>

#include "actors/character.h"

namespace {

// The rows held before they are written: 256 KB, which stays in a core's cache while the rows are
// formatted and the kernel copies them (a megabyte was slower; glibc's stream alone writes 4 KB at
// a time, even when asked for more without a buffer of its own).
const size_t kHeldBytes = 1 << 18;

// Writes the rows held; after a failed write (a signal's EINTR, a full disk) the trace is lost and
// nothing more is tried.
void WriteHeld(TraceFile& trace) {
    if (trace.held > 0 && !trace.failed && std::fwrite(trace.rows.get(), 1, trace.held, trace.f) != trace.held) {
        trace.failed = true;
    }
    trace.held = 0;
}

// Writes v in decimal at p; returns the end. Most registers hold one digit, so that comes first;
// the rest divide in 32 bits.
char* PutUnsigned(char* p, uint32_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

char* PutSigned(char* p, int32_t v) {
    uint32_t magnitude = static_cast<uint32_t>(v);
    if (v < 0) {
        *p++ = '-';
        magnitude = 0u - magnitude;  // -2147483648 too
    }
    return PutUnsigned(p, magnitude);
}

}  // namespace

std::string TraceHeader() {
    std::string header = "tick,obj";
    for (int i = 0; i < REGISTER_COUNT; ++i) {
        header += ",";
        header += REGISTER_NAMES[i] != nullptr ? REGISTER_NAMES[i] : "r" + std::to_string(i);
    }
    return header + "\n";
}

// Most of a traced run's time is spent here. Aligned to a cache line, the function's loops sit
// alike in every executable that links it, wherever the linker places it: their speed moved by a
// tenth from one link to the next.
#if defined(__GNUC__)
__attribute__((aligned(64)))
#endif
size_t FormatTraceRow(char* row, uint32_t tick, int obj, const int32_t* registers) {
    char* p = PutUnsigned(row, tick);
    *p++ = ',';
    p = PutSigned(p, obj);
    for (int i = 0; i < 64; ++i) {
        *p++ = ',';
        p = PutSigned(p, registers[i]);
    }
    *p++ = '\n';
    return static_cast<size_t>(p - row);
}

bool OpenTrace(TraceFile& trace, const std::string& path) {
    trace.failed = false;
    if (!OpenOutput(trace.out, path, "wb")) return false;
    trace.f = trace.out.f;
    // The rows' own buffer stands in for the stream's: each write goes straight to the file.
    std::setvbuf(trace.f, nullptr, _IONBF, 0);
    if (!trace.rows) trace.rows.reset(new char[kHeldBytes]);
    const std::string header = TraceHeader();
    std::memcpy(trace.rows.get(), header.data(), header.size());
    trace.held = header.size();
    return true;
}

void WriteTraceRow(TraceFile& trace, uint32_t tick, int obj, const int32_t* registers) {
    if (trace.f == nullptr || trace.failed) return;
    if (kHeldBytes - trace.held < kTraceRowSize) WriteHeld(trace);
    trace.held += FormatTraceRow(trace.rows.get() + trace.held, tick, obj, registers);
}

bool CloseTrace(TraceFile& trace) {
    if (trace.f == nullptr) return true;
    WriteHeld(trace);
    trace.f = nullptr;
    return CommitOutput(trace.out, !trace.failed);
}

void AbandonTrace(TraceFile& trace) {
    if (trace.f == nullptr) return;
    trace.held = 0;
    trace.f = nullptr;
    AbandonOutput(trace.out);
}
