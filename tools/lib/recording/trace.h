// The register trace: CSV with the header "tick,obj" and one column per register, named as
// docs/scripts-and-frames.md names it (wait, frame, ..., posX, ...) or rN for a free register,
// then one row per active character after every tick.
#ifndef STAGE_TOOLS_LIB_RECORDING_TRACE_H
#define STAGE_TOOLS_LIB_RECORDING_TRACE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/lib/out/output_file.h"

struct TraceFile {
    FILE* f = nullptr;     // the output's temporary file while it is written
    OutputFile out;
    bool failed = false;
    std::unique_ptr<char[]> rows;   // rows formatted and not yet written
    size_t held = 0;                // bytes of them
};

// The header line, "tick,obj,wait,frame,...\n".
std::string TraceHeader();
// One row as WriteTraceRow writes it, its line end included, into row (kTraceRowSize bytes);
// its length.
const size_t kTraceRowSize = 64 * 12 + 32;
size_t FormatTraceRow(char* row, uint32_t tick, int obj, const int32_t* registers);
// Creates the file and writes the header; false when it cannot be created.
bool OpenTrace(TraceFile& trace, const std::string& path);
// One row: the tick, the character's slot and its 64 registers in decimal.
void WriteTraceRow(TraceFile& trace, uint32_t tick, int obj, const int32_t* registers);
// Flushes and closes, and puts the file in place; false when any write failed (then the path
// keeps what it held).
bool CloseTrace(TraceFile& trace);
// Closes without putting the file in place: for a run refused before it starts.
void AbandonTrace(TraceFile& trace);

#endif
