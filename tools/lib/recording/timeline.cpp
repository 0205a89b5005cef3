// Reading the recorder's key timeline: one event per line, "#" comments, blank lines ignored.
#include "tools/lib/recording/timeline.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "files/regular_file.h"
#include "tools/lib/out/output_file.h"

namespace {

struct NamedKey {
    const char* name;
    int vk;
};

// Names other than the letters, digits and vk:N forms, with their Windows virtual-key codes.
const NamedKey kNamedKeys[] = {
    {"left", 0x25},  {"right", 0x27}, {"up", 0x26},   {"down", 0x28},  {"escape", 0x1B},
    {"space", 0x20}, {"enter", 0x0D}, {"alt", 0x12},  {"apps", 0x5D},  {"f1", 0x70},
    {"f2", 0x71},    {"f3", 0x72},    {"f4", 0x73},   {"f5", 0x74},    {"f6", 0x75},
    {"f7", 0x76},    {"f8", 0x77},    {"f9", 0x78},   {"f10", 0x79},   {"f11", 0x7A},
    {"f12", 0x7B},
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A plain decimal number without sign that fits 32 bits unsigned.
bool ParseNumber(const std::string& s, uint32_t& out) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// A word of the file as a message quotes it: its first 80 bytes, "..." after a longer one, with
// what would not show as itself written out: a byte order mark as \uFEFF, a NUL as \0, other
// control bytes as \xHH, the quote and the backslash as \" and \\.
std::string Quoted(const std::string& word) {
    const size_t kMost = 80;
    const std::string w = word.size() > kMost ? word.substr(0, kMost) : word;
    std::string out = "\"";
    for (size_t i = 0; i < w.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(w[i]);
        if (w.compare(i, 3, "\xEF\xBB\xBF") == 0) {
            out += "\\uFEFF";
            i += 2;
        } else if (c == 0) {
            out += "\\0";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + (word.size() > kMost ? "...\"" : "\"");
}

// Reads one line (without its LF) of at most kMaxTimelineLine bytes; false at the end of the
// file, or with *tooLong set for a longer line, of which no more is read.
bool ReadBoundedLine(std::FILE* f, std::string& line, bool* tooLong) {
    line.clear();
    *tooLong = false;
    int c = 0;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        if (line.size() == kMaxTimelineLine) {
            *tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
    return c != EOF || !line.empty();
}

std::vector<std::string> Words(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

int KeyCode(const std::string& name) {
    std::string n = Lower(name);
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return n[0] - 'a' + 'A';
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return n[0];
    if (n.compare(0, 3, "vk:") == 0) {
        uint32_t v = 0;
        if (!ParseNumber(n.substr(3), v) || v < 1 || v > 254) return 0;
        return static_cast<int>(v);
    }
    for (const NamedKey& k : kNamedKeys) {
        if (n == k.name) return k.vk;
    }
    return 0;
}

bool ParseTimelineLine(const std::string& line, TimelineEvent& event, bool& hasEvent,
                       std::string& error) {
    hasEvent = false;
    // A carriage return left inside a line: the file's lines end with CR alone (old Mac files),
    // and it reads as one line of several events.
    if (line.find('\r') != std::string::npos) {
        error = "a carriage return inside the line: this file's lines end with CR alone; save it with LF "
                "(or CR LF) line ends";
        return false;
    }
    std::vector<std::string> w = Words(line);
    if (w.empty()) return true;
    uint32_t tick = 0;
    if (!ParseNumber(w[0], tick) || tick == 0) {
        error = "expected a tick number from 1 to 4294967295, found " + Quoted(w[0]);
        return false;
    }
    std::string action = w.size() > 1 ? Lower(w[1]) : "";
    if (action == "close") {
        if (w.size() != 2) {
            error = "\"close\" takes no key";
            return false;
        }
        event = {tick, EventKind::Close, 0, 0};
        hasEvent = true;
        return true;
    }
    if (action != "down" && action != "up") {
        error = "expected \"TICK down KEY\", \"TICK up KEY\" or \"TICK close\"";
        return false;
    }
    if (w.size() != 3) {
        error = "expected one key after \"" + action + "\"";
        return false;
    }
    int vk = KeyCode(w[2]);
    if (vk == 0) {
        error = "unknown key " + Quoted(w[2]) + " (A-Z, 0-9, Left, Right, Up, Down, Escape, Space, "
                "Enter, Alt, Apps, F1-F12 or vk:N with N from 1 to 254)";
        return false;
    }
    event = {tick, action == "down" ? EventKind::Down : EventKind::Up, vk, 0};
    hasEvent = true;
    return true;
}

bool ReadTimeline(const std::string& path, std::vector<TimelineEvent>& events, std::string& error) {
    // Only a regular file: a FIFO or a device would block the read or never end it.
    std::FILE* in = OpenRegularFile(path.c_str(), "rb");
    if (in == nullptr) {
        error = path + ": cannot open the key timeline (it must be a regular file)";
        return false;
    }
    events.clear();
    std::string line;
    bool tooLong = false;
    for (int number = 1; ReadBoundedLine(in, line, &tooLong); ++number) {
        if (tooLong) {
            std::fclose(in);
            error = path + ":" + std::to_string(number) + ": a line longer than " +
                    std::to_string(kMaxTimelineLine) + " bytes";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TimelineEvent event;
        bool hasEvent = false;
        std::string message;
        if (!ParseTimelineLine(line, event, hasEvent, message)) {
            std::fclose(in);
            error = path + ":" + std::to_string(number) + ": " + message;
            return false;
        }
        if (!hasEvent) continue;
        event.line = number;
        events.push_back(event);
    }
    const bool readError = std::ferror(in) != 0;
    std::fclose(in);
    if (readError) {
        error = path + ": cannot read the key timeline";
        return false;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.tick < b.tick; });
    return true;
}

std::string KeyName(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    for (const NamedKey& k : kNamedKeys) {
        if (k.vk != vk) continue;
        std::string name = k.name;
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        return name;
    }
    return "vk:" + std::to_string(vk);
}

bool WriteTimeline(const std::string& path, const std::vector<TimelineEvent>& events,
                   const std::string& comment, std::string& error) {
    OutputFile out;
    if (!OpenOutput(out, path, "w")) {
        error = path + ": cannot create the key timeline (" + out.error + ")";
        return false;
    }
    std::FILE* f = out.f;
    if (!comment.empty()) std::fprintf(f, "# %s\n", comment.c_str());
    for (const TimelineEvent& e : events) {
        if (e.kind == EventKind::Close) {
            std::fprintf(f, "%u close\n", static_cast<unsigned>(e.tick));
        } else {
            std::fprintf(f, "%u %s %s\n", static_cast<unsigned>(e.tick),
                         e.kind == EventKind::Down ? "down" : "up", KeyName(e.vk).c_str());
        }
    }
    const bool ok = CommitOutput(out);
    if (!ok) error = path + ": writing the key timeline failed";
    return ok;
}

ProgramEvent ProgramEventOf(const TimelineEvent& event) {
    switch (event.kind) {
    case EventKind::Down: return {ProgramEventKind::KeyDown, event.vk};
    case EventKind::Up: return {ProgramEventKind::KeyUp, event.vk};
    case EventKind::Close: break;
    }
    return {ProgramEventKind::Close};
}
