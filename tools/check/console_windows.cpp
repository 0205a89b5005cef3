// The Windows console: what stage-check writes (UTF-8, through the C runtime) reaches a console
// as UTF-16 through WriteConsoleW, since the runtime's byte writes show as mojibake there in
// spite of the output code page; a pipe or a file gets the UTF-8 bytes as they are. Started
// from Explorer, as the only process on a console of its own, it waits for a key before the
// console closes with it.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/check/console.h"

namespace {

// One standard stream carried to its console: the C runtime's descriptor writes into a pipe,
// and a thread writes what comes out of it to the console.
struct ConsoleRelay {
    HANDLE console = nullptr;
    HANDLE readEnd = nullptr;
    HANDLE thread = nullptr;
    int fd = -1;
    FILE* stream = nullptr;
};

ConsoleRelay relays[2];

// The length of the longest prefix of TEXT that ends with a whole UTF-8 sequence.
size_t WholeSequences(const std::string& text) {
    size_t end = text.size();
    size_t back = 0;
    while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
    if (back == end) return end;
    const unsigned char lead = static_cast<unsigned char>(text[end - 1 - back]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    return back + 1 < length ? end - 1 - back : end;
}

void WriteUtf8(HANDLE console, const std::string& text) {
    if (text.empty()) return;
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wide <= 0) return;
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], wide);
    size_t at = 0;
    while (at < out.size()) {
        DWORD written = 0;
        if (!WriteConsoleW(console, out.data() + at, static_cast<DWORD>(out.size() - at), &written, nullptr) || written == 0) return;
        at += written;
    }
}

DWORD WINAPI Relay(void* parameter) {
    ConsoleRelay& r = *static_cast<ConsoleRelay*>(parameter);
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(r.readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        pending.append(buffer, got);
        const size_t whole = WholeSequences(pending);
        WriteUtf8(r.console, pending.substr(0, whole));
        pending.erase(0, whole);
    }
    WriteUtf8(r.console, pending);
    return 0;
}

bool IsConsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

void StartRelay(ConsoleRelay& r, DWORD which, FILE* stream, int fd) {
    if (!IsConsole(GetStdHandle(which))) return;
    // A handle of our own to the console: the runtime closes the standard one when the
    // descriptor is given the pipe.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
        CloseHandle(console);
        return;
    }
    const int pipeFd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_TEXT);
    if (pipeFd < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        CloseHandle(console);
        return;
    }
    std::fflush(stream);
    if (_dup2(pipeFd, fd) != 0) {
        _close(pipeFd);
        CloseHandle(readEnd);
        CloseHandle(console);
        return;
    }
    _close(pipeFd);
    r = {console, readEnd, nullptr, fd, stream};
    r.thread = CreateThread(nullptr, 0, Relay, &r, 0, nullptr);
}

// At exit: the streams flushed and their pipes closed, so the relays write the rest and end.
void FinishRelays() {
    for (ConsoleRelay& r : relays) {
        if (r.fd < 0) continue;
        std::fflush(r.stream);
        _close(r.fd);
        if (r.thread != nullptr) WaitForSingleObject(r.thread, INFINITE);
        CloseHandle(r.readEnd);
        r.fd = -1;
    }
}

// Explorer starts a console program on a console of its own, which closes when the program
// ends. In cmd.exe or PowerShell the shell shares the console; under a pipe or a file there is
// no console input to wait on.
void WaitWhenAloneOnConsole() {
    DWORD processes[2];
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (GetConsoleProcessList(processes, 2) != 1 || !IsConsole(input)) return;
    const HANDLE output = relays[0].console != nullptr ? relays[0].console : GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsConsole(output)) WriteUtf8(output, "\nPress a key to close this window.");
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

void AtExit() {
    FinishRelays();
    WaitWhenAloneOnConsole();
}

}  // namespace

void PrepareConsole() {
    StartRelay(relays[0], STD_OUTPUT_HANDLE, stdout, 1);
    StartRelay(relays[1], STD_ERROR_HANDLE, stderr, 2);
    std::atexit(AtExit);
}
