// The script table, the built-in default script and the loader that reads the script files
// into the table at start-up: one line of a file is one step, "code,operand".
#include "actors/loader.h"

#include <cstdio>

#include "actors/actors.h"
#include "actors/script_text.h"
#include "files/regular_file.h"

namespace {

// Reads one line into Line: at most LINE_SIZE - 1 bytes, ending after its LF. A longer line
// keeps its first LINE_SIZE - 1 bytes and the rest, up to and with its LF, is skipped (counted
// into *skipped), so one line stays one step. Returns the number of bytes kept, 0 at the end of
// the text.
template <class NextByte>
int ReadLine(NextByte& next, size_t* skipped) {
    char* Line = CurrentScripts().Line;
    int length = 0;
    int c = 0;
    *skipped = 0;
    while (length < LINE_SIZE - 1 && (c = next()) != EOF) {
        Line[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    Line[length] = '\0';
    if (length == LINE_SIZE - 1 && Line[length - 1] != '\n') {
        while ((c = next()) != EOF && c != '\n') ++*skipped;
        if (c == '\n') ++*skipped;
    }
    return length;
}

void IgnoreLine(int, const char*, int, size_t, void*) {}

template <class NextByte>
Script ReadScript(NextByte& next, ScriptLineVisitor visit, void* user) {
    if (visit == nullptr) visit = IgnoreLine;
    const char* Line = CurrentScripts().Line;
    Script s = {};
    for (int i = 0; i < SCRIPT_STEPS; ++i) {
        size_t skipped = 0;
        int length = ReadLine(next, &skipped);
        if (length == 0) break;
        ParseLine(Line, length, &s.codes[i], &s.operands[i]);
        visit(i, Line, length, skipped, user);
    }
    return s;
}

// One failure: counted, and the default script stands in.
Script Failed() {
    int& scrLoadFail = CurrentScripts().scrLoadFail;
    scrLoadFail = static_cast<int>(static_cast<unsigned>(scrLoadFail) + 1u);
    return s_def;
}

// The value of one character taken as a digit: its code, read as a signed byte, minus '0'.
uint32_t DigitValue(char c) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)) - '0');
}

uint32_t Signed(uint32_t value, bool minus) { return minus ? 0u - value : value; }

}  // namespace

// frame 1, wait 30, frame 2, wait 30, entry 0, script 0; the other steps are zero.
const Script s_def = {{102, 101, 102, 101, 103, 104}, {1, 30, 2, 30, 0, 0}};

void ParseLine(const char* text, int length, int32_t* code, int32_t* operand) {
    int end = 0;
    while (end < length && text[end] != '\0') ++end;
    int comma = 0;
    while (comma < end && text[comma] != ',') ++comma;
    *code = 0;
    *operand = 0;
    if (comma == end) return;

    uint32_t value = 0;
    bool minus = false;
    for (int i = 0; i < comma; ++i) {
        if (text[i] == '-') {
            minus = true;
        } else {
            value = value * 10u + DigitValue(text[i]);
        }
    }
    *code = static_cast<int32_t>(Signed(value, minus));

    value = 0;
    minus = false;
    for (int i = comma + 1; i < end; ++i) {
        char c = text[i];
        if (c == '-') {
            minus = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<uint32_t>(c - '0');
        } else {
            break;
        }
    }
    *operand = static_cast<int32_t>(Signed(value, minus));
}

Script ReadScriptBytes(const unsigned char* data, size_t size) {
    return ReadScriptText(data, size, nullptr, nullptr, nullptr);
}

Script ReadScriptText(const unsigned char* data, size_t size, ScriptLineVisitor visit, void* user,
                      size_t* used) {
    size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : EOF; };
    Script s = ReadScript(next, visit, user);
    if (used != nullptr) *used = at;
    return s;
}

bool FileExists(const char* path) {
    FILE* f = OpenRegularFile(path, "r");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

Script LoadScript(const char* path) { return LoadScriptLines(path, nullptr, nullptr); }

// The file is opened once, as text: a file that does not open is a failure, and so is one that
// opens but cannot be read at all (a folder, on systems that open one) and anything but a regular
// file. At most SCRIPT_READ_LIMIT bytes are read: a longer file reads as one ending there.
Script LoadScriptLines(const char* path, ScriptLineVisitor visit, void* user) {
    FILE* f = OpenRegularFile(path, "r");
    if (f == nullptr) return Failed();
    bool anyByte = false;
    size_t taken = 0;
    auto next = [&]() -> int {
        if (taken == SCRIPT_READ_LIMIT) return EOF;
        ++taken;
        int c = std::fgetc(f);
        if (c != EOF) anyByte = true;
        return c;
    };
    Script s = ReadScript(next, visit, user);
    bool unreadable = !anyByte && std::ferror(f);
    std::fclose(f);
    if (unreadable) return Failed();
    return s;
}

void LoadScripts() {
    Script* OSC = CurrentScripts().OSC;
    for (const ScriptFile& f : SCRIPT_FILES) OSC[f.slot] = LoadScript(f.path);
}
