// The run report: the log observer turns every Log call into one JSON line, placed with the
// interpreter's step place; the frame lines at start-up come from the checker's frame findings.
#include "actors/loader.h"
#include "tools/record/report.h"

#include <cstdio>
#include <memory>

#include "actors/actors.h"
#include "app/program_state.h"
#include "diag/log.h"
#include "gfx/frames.h"
#include "tools/lib/check/check.h"
#include "tools/lib/check/output.h"
#include "tools/lib/out/output_file.h"

namespace {

struct Report {
    std::FILE* f = nullptr;                      // the output's temporary file
    OutputFile out;
    bool failed = false;
    std::string pending;                         // a log line written in parts, so far
    unsigned presented = 0;                      // the last tick presented
    bool fileLoaded[OSC_SLOTS] = {};             // slots whose script file loaded
    int fileLines[OSC_SLOTS] = {};               // the lines (steps) each of those files holds
    std::string folder = ".";                    // the run folder as given, for the places printed
};

Report report;

void Put(const std::string& line) {
    if (report.f == nullptr) return;
    if (std::fputs(line.c_str(), report.f) < 0 || std::fputc('\n', report.f) == EOF) report.failed = true;
}

// Where the step in stepPlace comes from: its script file and line, the default script, or none.
std::string Place() {
    const StepPlace& stepPlace = CurrentActors().stepPlace;
    const int32_t slot = stepPlace.script, step = stepPlace.step;
    std::string s = ",\"slot\":" + std::to_string(slot) + ",\"step\":" + std::to_string(step);
    const bool inRange = slot >= 0 && slot < OSC_SLOTS && step >= 0 && step < SCRIPT_STEPS;
    const char* path = nullptr;
    for (const ScriptFile& f : SCRIPT_FILES) {
        if (f.slot == slot) path = f.path;
    }
    if (!inRange) return s + ",\"source\":\"outside the script table\"";
    if (path == nullptr) return s + ",\"source\":\"empty slot\"";
    if (!report.fileLoaded[slot]) return s + ",\"source\":\"built-in default script\"";
    const int lines = report.fileLines[slot];
    if (step >= lines) {
        return s + ",\"source\":" + JsonString("past the end of " + std::string(path) + " (" + std::to_string(lines) +
                                               (lines == 1 ? " line)" : " lines)"));
    }
    std::string place = PrintedPath(report.folder, path) + ":" + std::to_string(step + 1);
    return s + ",\"source\":" + JsonString(path) + ",\"place\":" + JsonString(place);
}

void CountLine(int, const char*, int, size_t, void* user) { ++*static_cast<int*>(user); }

// The lines the loader takes from a script file (at most one per step), read by the loader itself
// on a state of its own.
int LinesOf(const std::string& path) {
    const auto scratch = std::make_unique<ProgramState>();
    ProgramScope scope(*scratch);
    int lines = 0;
    LoadScriptLines(path.c_str(), CountLine, &lines);
    return lines;
}

// One object a log line: a line the program writes in parts ("Failed to load ", the count,
// " scripts.") is gathered until its line end.
void OnLog(const char* text, const int* number, void*) {
    report.pending += text != nullptr ? text : "";
    if (number != nullptr && *number != lognull) report.pending += std::to_string(*number);
    if (report.pending.empty() || report.pending.back() != '\n') return;
    std::string message;
    message.swap(report.pending);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    const StepPlace& stepPlace = CurrentActors().stepPlace;
    const bool inScript = stepPlace.obj != nullptr;
    std::string line = "{\"tick\":" + std::to_string(inScript ? report.presented + 1 : report.presented);
    if (inScript) line += ",\"character\":" + std::to_string(stepPlace.obj - CurrentActors().OBJ);
    line += ",\"message\":" + JsonString(message);
    if (inScript) line += Place();
    Put(line + "}");
}

}  // namespace

bool OpenReport(const std::string& path) {
    if (!OpenOutput(report.out, path, "wb")) return false;
    report.f = report.out.f;
    return true;
}

void AbandonReport() {
    SetLogObserver(nullptr, nullptr);
    if (report.f == nullptr) return;
    report.f = nullptr;
    AbandonOutput(report.out);
}

void StartReport(const std::string& dir) {
    if (report.f == nullptr) return;
    report.folder = dir;
    CheckResult checked = CheckFolder(dir);
    for (const ScriptFile& f : SCRIPT_FILES) {
        report.fileLoaded[f.slot] = true;
        report.fileLines[f.slot] = LinesOf(dir + "/" + f.path);
    }
    for (const Finding& x : checked.findings) {
        if (x.code == FindingCode::ScriptMissing || x.code == FindingCode::ScriptUnreadable) {
            for (const ScriptFile& f : SCRIPT_FILES) {
                if (x.file == f.path) report.fileLoaded[f.slot] = false;
            }
        }
        if (x.code != FindingCode::FrameMissingFile && x.code != FindingCode::FrameUnreadable && x.code != FindingCode::FrameRefused) continue;
        Put("{\"tick\":0,\"frame\":" + std::to_string(FrameSlot(x.file)) + ",\"file\":" + JsonString(x.file) +
            ",\"path\":" + JsonString(PrintedPath(dir, x.file)) + ",\"message\":" + JsonString(x.message) + "}");
    }
    SetLogObserver(OnLog, nullptr);
}

void ReportPresented(unsigned index) { report.presented = index; }

bool CloseReport() {
    SetLogObserver(nullptr, nullptr);
    if (report.f == nullptr) return true;
    // A last line without its end (a run cut short inside one) is still reported.
    if (!report.pending.empty()) OnLog("\n", nullptr, nullptr);
    report.f = nullptr;
    return CommitOutput(report.out, !report.failed);
}
