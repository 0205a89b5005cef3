// Fuzz target: arbitrary bytes as a script file, loaded through LoadScript from a real file and
// checked against the memory reader and against a plain reading of the file format.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/actors.h"
#include "actors/loader.h"
#include "actors/script_text.h"
#include "app/program_state.h"
#include "fuzz/fuzz_dir.h"

namespace {

std::string scriptPath;

// One line's text as stored: up to its first NUL, and at most 127 bytes with its line end.
struct LineText {
    const uint8_t* p;
    size_t n;
};

uint32_t Parse(LineText t, int32_t* operand) {
    size_t end = 0;
    while (end < t.n && t.p[end] != 0) ++end;
    size_t comma = 0;
    while (comma < end && t.p[comma] != ',') ++comma;
    *operand = 0;
    if (comma == end) return 0;
    uint32_t code = 0;
    bool minus = false;
    for (size_t i = 0; i < comma; ++i) {
        if (t.p[i] == '-') {
            minus = true;
        } else {
            code = code * 10u + static_cast<uint32_t>(static_cast<int8_t>(t.p[i]) - 48);
        }
    }
    if (minus) code = 0u - code;
    uint32_t value = 0;
    minus = false;
    for (size_t i = comma + 1; i < end; ++i) {
        uint8_t c = t.p[i];
        if (c == '-') {
            minus = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10u + (c - '0');
        } else {
            break;
        }
    }
    *operand = static_cast<int32_t>(minus ? 0u - value : value);
    return code;
}

// The file read as the format says: line n is step n, only the first 128 lines.
Script Expected(const uint8_t* data, size_t size) {
    Script s = {};
    size_t at = 0;
    for (int i = 0; i < SCRIPT_STEPS && at < size; ++i) {
        size_t start = at;
        while (at < size && data[at] != '\n') ++at;
        if (at < size) ++at;  // the line end belongs to the line
        size_t n = at - start;
        if (n > LINE_SIZE - 1) n = LINE_SIZE - 1;
        s.codes[i] = static_cast<int32_t>(Parse({data + start, n}, &s.operands[i]));
    }
    return s;
}

bool Same(const Script& a, const Script& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static ProgramState state;   // the loader's: script table, line buffer, failure count
    SetCurrentProgram(&state);
    MakeFuzzDir("script");
    scriptPath = FuzzDir() + "/scr_fuzz.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(scriptPath.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();

    const int failsBefore = CurrentScripts().scrLoadFail;
    Script loaded = LoadScript(scriptPath.c_str());
    if (CurrentScripts().scrLoadFail != failsBefore) std::abort();  // the file opens, so it is no failure
    if (!Same(loaded, ReadScriptBytes(data, size))) std::abort();
    if (!Same(loaded, Expected(data, size))) std::abort();
    return 0;
}
