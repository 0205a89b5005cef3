// The register trace writer: rows are formatted by hand into one buffer per row and written
// through a large stdio buffer, so runs of 100,000 ticks stay quick.
#include "tools/lib/recording/trace.h"

#include "actors/character.h"

namespace {

const size_t kStdioBuffer = 1 << 20;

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
    std::setvbuf(trace.f, nullptr, _IOFBF, kStdioBuffer);
    std::fputs(TraceHeader().c_str(), trace.f);
    return true;
}

void WriteTraceRow(TraceFile& trace, uint32_t tick, int obj, const int32_t* registers) {
    // After a failed write (a signal's EINTR, a full disk) the trace is lost: nothing more is tried.
    if (trace.f == nullptr || trace.failed) return;
    char row[kTraceRowSize];
    size_t n = FormatTraceRow(row, tick, obj, registers);
    if (std::fwrite(row, 1, n, trace.f) != n) trace.failed = true;
}

bool CloseTrace(TraceFile& trace) {
    if (trace.f == nullptr) return true;
    trace.f = nullptr;
    return CommitOutput(trace.out, !trace.failed);
}

void AbandonTrace(TraceFile& trace) {
    if (trace.f == nullptr) return;
    trace.f = nullptr;
    AbandonOutput(trace.out);
}
