// The script files through the program's own loader, and their lines as the loader takes them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "actors/actors.h"
#include "actors/loader.h"
#include "actors/script_text.h"
#include "diag/messages.h"
#include "files/regular_file.h"
#include "tools/lib/check/parts.h"

namespace {

// The loader's own bound: a larger file is read only this far, and the checker's account of its
// lines ends there, as the loader's does.
const size_t kMaxRead = SCRIPT_READ_LIMIT;

bool ReadAll(const std::string& path, std::string& out) {
    std::FILE* f = OpenRegularFile(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buffer[4096];
    size_t n;
    while (out.size() < kMaxRead &&
           (n = std::fread(buffer, 1, std::min(sizeof buffer, kMaxRead - out.size()), f)) > 0) {
        out.append(buffer, n);
    }
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void KeepLine(int, const char* line, int length, size_t skipped, void* user) {
    ScriptSource* s = static_cast<ScriptSource*>(user);
    s->lines.emplace_back(line, static_cast<size_t>(length));
    s->skipped.push_back(skipped);
}

void ReportUnopened(const ScriptSource& s, int openErrno, Findings& out) {
    std::string why = openErrno == ENOENT ? "no such file" : "cannot be read";
    std::string log = kLogFailedOne;
    log.pop_back();
    out.Add({s.path, 0, 0, Severity::Error, openErrno == ENOENT ? FindingCode::ScriptMissing : FindingCode::ScriptUnreadable,
             why + ": the built-in default script stands in for it (frame 1 for 30 ticks, frame 2 "
                   "for 30 ticks, then the idle script from step 0), and debug.log says \"" +
                 log + "\" (or how many failed)",
             ""});
}

// Where the first Ctrl+Z byte stands: its line (kept bytes, then skipped ones, line by line) and
// column. Past the 128th line neither system reads it.
void FindCtrlZ(const std::string& bytes, ScriptSource& s) {
    size_t at = bytes.find('\x1A');
    if (at == std::string::npos) return;
    s.ctrlZEndsFile = at + 1 == bytes.size();
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const size_t length = s.lines[i].size() + s.skipped[i];
        if (at < length) {
            s.ctrlZLine = static_cast<int>(i) + 1;
            s.ctrlZColumn = static_cast<int>(at) + 1;
            return;
        }
        at -= length;
    }
}

}  // namespace

std::vector<ScriptSource> ReadScripts(const std::string& dir, const FileTexts& texts, Findings& out) {
    std::vector<ScriptSource> sources;
    for (const ScriptFile& file : SCRIPT_FILES) {
        ScriptSource s;
        s.slot = file.slot;
        s.path = file.path;
        std::string full = dir + "/" + file.path;
        const auto held = texts.find(file.path);
        const int& scrLoadFail = CurrentScripts().scrLoadFail;
        const int failsBefore = scrLoadFail;
        if (held == texts.end()) {
            s.script = LoadScript(full.c_str());
            s.opened = scrLoadFail == failsBefore;
        } else {
            s.opened = true;
        }
        if (!s.opened) {
            errno = 0;
            std::FILE* f = OpenRegularFile(full.c_str(), "rb");
            int openErrno = f == nullptr ? errno : EISDIR;
            if (f != nullptr) std::fclose(f);
            ReportUnopened(s, openErrno, out);
        } else {
            std::string bytes;
            if (held == texts.end()) {
                ReadAll(full, bytes);
            } else {
                // The loader's own bound holds for a text in memory too.
                bytes = std::string(held->second.substr(0, kMaxRead));
            }
            size_t used = 0;
            const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
            Script read = ReadScriptText(data, bytes.size(), KeepLine, &s, &used);
            if (held != texts.end()) s.script = read;
            s.after = bytes.substr(used);
            s.bytesAfter = s.after.size();
            FindCtrlZ(bytes, s);
            CheckSavedAs(bytes, s, out);
        }
        sources.push_back(std::move(s));
    }
    return sources;
}
