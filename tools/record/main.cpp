// stage-record: runs the program's own WinMain on the headless backend with a virtual clock,
// feeds it a key timeline and records its presented frames (PNG) and registers (CSV trace).
#include <windows.h>

#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/tick_hooks.h"
#include "app/loop_clock.h"
#include "app/window.h"
#include "platform/headless/headless.h"
#include "platform/system_keys.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/gif/gif_movie.h"
#include "tools/lib/gif/gif_pace.h"
#include "tools/lib/out/folders.h"
#include "tools/lib/out/output_file.h"
#include "tools/lib/out/temp_files.h"
#include "tools/lib/recording/clashes.h"
#include "tools/lib/recording/png_writer.h"
#include "tools/record/report.h"
#include "tools/record/steps.h"
#include "tools/lib/recording/timeline.h"
#include "tools/lib/recording/trace.h"
#include "tools/version.h"

namespace {

// Drives one recorded run. main parses the options into the global recorder, Prepare opens the
// outputs and enters the run folder, and WinMain then runs the program with OnPresent hooked to
// its presents. OnPresent records the tick just shown and posts the input for the next one, or
// Escape after the last. Once WinMain returns, main closes the outputs and turns a failure among
// them into a non-zero exit status.
const int kBadUsage = 2;
// llvmpipe's rasteriser threads for a run that draws: 0 rasterises on the program's own thread,
// the least CPU for a 640 x 480 scene of three sprites and the steadiest on a busy machine. 2, 4
// or one per core (Mesa's default) save some wall time on idle cores for 15-80 % more CPU, and
// lose many times that when the cores are busy (tests run the recorder side by side).
const int kRasterThreads = 0;

struct Settings {
    std::string dir = ".";
    uint32_t ticks = 600;
    std::string keys;
    std::string png;
    uint32_t every = 1;
    std::string trace;
    std::string steps;
    std::string gif;
    std::string report;
    bool raster = false;
    bool help = false;
    bool version = false;
};

// --- Command line: one table row per option ---

bool ParseCount(const char* text, uint32_t& out) {
    if (text == nullptr || *text == '\0') return false;
    uint64_t v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // At most ten characters are taken, so v reaches 9999999999 at most and cannot overflow 64
        // bits; the check after the loop then refuses what is above 32 bits. Leading zeros count
        // towards the ten. out is written only on success.
        if (*p < '0' || *p > '9' || p - text >= 10) return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool SetDir(const char* v, Settings& s, std::string&) { s.dir = v; return true; }
bool SetKeys(const char* v, Settings& s, std::string&) { s.keys = v; return true; }
bool SetPng(const char* v, Settings& s, std::string&) { s.png = v; return true; }
bool SetTrace(const char* v, Settings& s, std::string&) { s.trace = v; return true; }
bool SetSteps(const char* v, Settings& s, std::string&) { s.steps = v; return true; }
bool SetGif(const char* v, Settings& s, std::string&) { s.gif = v; return true; }
bool SetReport(const char* v, Settings& s, std::string&) { s.report = v; return true; }
bool SetRaster(const char*, Settings& s, std::string&) { s.raster = true; return true; }
bool SetHelp(const char*, Settings& s, std::string&) { s.help = true; return true; }
bool SetVersion(const char*, Settings& s, std::string&) { s.version = true; return true; }

bool SetTicks(const char* v, Settings& s, std::string& error) {
    if (ParseCount(v, s.ticks)) return true;
    error = "expected a whole number of ticks from 0 to 4294967295";
    return false;
}

bool SetEvery(const char* v, Settings& s, std::string& error) {
    // Zero must be refused because WriteFrame divides by every. ParseCount has stored the 0 by
    // then, but the error ends the program before a run.
    if (ParseCount(v, s.every) && s.every >= 1) return true;
    error = "expected a whole number from 1 to 4294967295";
    return false;
}

// value does double duty: PrintHelp shows it, and ParseArguments takes null to mean a flag, so
// "--raster=1" is refused. apply fills error when it returns false, and the caller puts the
// option's name and value in front.
struct Option {
    const char* name;
    const char* value;   // the value's name in the help, or null for a flag
    const char* help;
    bool (*apply)(const char* value, Settings& settings, std::string& error);
};

const Option kOptions[] = {
    {"--dir", "DIR", "working directory of the run: Scripts/, Data/, PNG9/, debug.log (default .)", SetDir},
    {"--ticks", "N", "run exactly N ticks, then end as an Escape key-down would (default 600)", SetTicks},
    {"--keys", "FILE", "key timeline: lines \"TICK down KEY\", \"TICK up KEY\", \"TICK close\"", SetKeys},
    {"--png", "DIR", "write presented ticks as DIR/tick_00001.png, ... (640 x 480 RGB)", SetPng},
    {"--every", "K", "with --png, only ticks K, 2K, 3K, ... (default 1)", SetEvery},
    {"--trace", "FILE", "CSV of every active character's 64 registers after every tick", SetTrace},
    {"--steps", "FILE", "CSV of every script step the interpreter takes: tick, character, script slot, step, valid", SetSteps},
    {"--gif", "FILE", "animated GIF at real speed (60 ticks/s): ticks 1, 4, 7, ... shown 5/100 s each", SetGif},
    {"--report", "FILE", "every logged message as a JSON line: tick, character, script slot, step, FILE:LINE", SetReport},
    {"--raster", nullptr, "draw every tick on llvmpipe even when no PNG or GIF is written", SetRaster},
    {"--help", nullptr, "show this help (also -h)", SetHelp},
    {"--version", nullptr, "show the version", SetVersion},
};

void PrintHelp(FILE* out) {
    std::fputs("Usage: stage-record [OPTION]...\n"
               "Runs stage headless on a virtual clock, as fast as the machine allows.\n\n", out);
    for (const Option& o : kOptions) {
        // Name and value are joined first so that %-14s pads them as one column.
        std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        std::fprintf(out, "  %-14s %s\n", left.c_str(), o.help);
    }
    std::fputs("\nKEY: A-Z, 0-9, Left, Right, Up, Down, Escape, Space, Enter, Alt, Apps, F1-F12,\n"
               "vk:N (N 1-254). '#' starts a comment. The events of tick T are taken before tick T\n"
               "runs. Exit status: the program's own, or 2 for a bad argument or timeline line.\n\n"
               "Drawing: a run that writes no PNG and no GIF makes every OpenGL call on a null driver\n"
               "of its own, which draws nothing and loads no OpenGL library, so it runs far faster;\n"
               "--raster draws anyway. A run that draws uses Mesa's llvmpipe, rasterising on the\n"
               "program's own thread (LP_NUM_THREADS=0: the least CPU, steady on busy cores) unless\n"
               "LP_NUM_THREADS is set.\n",
               out);
}

const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions) {
        if (name == o.name) return &o;
    }
    return nullptr;
}

// Accepts "--name value" and "--name=value".
bool ParseArguments(int argc, char** argv, Settings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--" ends the options, as for any tool; stage-record takes nothing after them.
        if (arg == "--") {
            if (i + 1 < argc) {
                error = "takes no arguments after the options, got \"" + std::string(argv[i + 1]) + "\" (see --help)";
                return false;
            }
            return true;
        }
        std::string name = arg.substr(0, arg.find('='));
        const Option* o = FindOption(IsHelpOption(arg) ? "--help" : name);
        if (o == nullptr) {
            std::vector<OptionRow> rows;
            for (const Option& known : kOptions) rows.push_back({known.name, known.value, known.help});
            error = UnknownOption(arg, rows);
            return false;
        }
        const char* value = nullptr;
        if (name.size() < arg.size()) {
            if (o->value == nullptr) {
                error = name + " takes no value";
                return false;
            }
            value = argv[i] + name.size() + 1;
        } else if (o->value != nullptr) {
            if (i + 1 >= argc) {
                error = name + " needs a value " + o->value;
                return false;
            }
            value = argv[++i];
        }
        std::string why;
        if (!o->apply(value, s, why)) {
            error = name + " " + (value ? value : "") + ": " + why;
            return false;
        }
    }
    return true;
}

// --- The run ---

struct Recorder {
    Settings settings;
    std::vector<TimelineEvent> events;
    size_t nextEvent = 0;
    TraceFile trace;
    std::string pngDir;          // absolute, so that --dir does not move it
    std::vector<uint8_t> frame;
    bool pngFailed = false;
    bool pngRefused = false;     // by the output rule: exit status 2
    GifMovie gif = {};
    std::vector<uint8_t> gifFrame;
    bool gifFailed = false;
    bool ranPastEnd = false;
    unsigned ticksRun = 0;       // scene passes the tick hook has seen
    bool stopping = false;       // asked to stop: Escape posted
};

Recorder recorder;

std::string Absolute(const std::string& path, const std::string& base) {
    if (path.empty() || path[0] == '/') return path;
    return base + "/" + path;
}

void WriteFrame(unsigned tick) {
    if (recorder.pngDir.empty() || recorder.pngFailed || tick % recorder.settings.every != 0) return;
    recorder.frame.resize(static_cast<size_t>(winX) * winY * 4);
    char name[32];
    std::snprintf(name, sizeof name, "/tick_%05u.png", tick);
    std::string path = recorder.pngDir + name;
    if (!HeadlessReadFrame(recorder.frame.data(), winX, winY) ||
        !WriteFramePng(path, recorder.frame.data(), winX, winY)) {
        // A place the output rule refuses (a folder, a FIFO that nothing reads) is bad usage.
        const bool refused = LastOutputRefused();
        std::fprintf(stderr, "stage-record: cannot write %s%s; no more frames are written\n", path.c_str(),
                     refused ? (" (" + LastOutputError() + ")").c_str() : "");
        recorder.pngFailed = true;
        recorder.pngRefused = refused;
    }
}

void WriteGifFrame(unsigned tick) {
    if (recorder.settings.gif.empty() || recorder.gifFailed || !IsGifTick(tick)) return;
    recorder.gifFrame.resize(static_cast<size_t>(winX) * winY * 4);
    if (!HeadlessReadFrame(recorder.gifFrame.data(), winX, winY)) {
        std::fprintf(stderr, "stage-record: cannot read tick %u for the GIF; it ends there\n", tick);
        recorder.gifFailed = true;
        return;
    }
    GifAddFrame(recorder.gif, recorder.gifFrame.data(), kGifDelayCs);
}

// The trace reads the tick hook: each character's registers once the tick's scene pass is done.
void OnScene(bool, void*) {
    const unsigned tick = ++recorder.ticksRun;
    // Once stopping (SIGTERM, SIGINT), no more ticks are recorded, that of the present included.
    if (recorder.trace.f == nullptr || tick > recorder.settings.ticks || recorder.stopping) return;
    const WinObject* characters = CurrentActors().OBJ;
    for (int i = 0; i < TEMP_OC; ++i) WriteTraceRow(recorder.trace, tick, i, characters[i].r);
}

// --steps reads the step hook: each step of the tick being run (the one after the last scene).
void OnStep(const StepTaken& taken, void*) {
    const unsigned tick = recorder.ticksRun + 1;
    if (tick > recorder.settings.ticks || recorder.stopping) return;
    const int obj = static_cast<int>(taken.obj - CurrentActors().OBJ);
    WriteStep(tick, obj >= 0 && obj < OBJ_SLOTS ? obj : -1, taken.script, taken.step, taken.valid);
}

// Nothing happens on the virtual clock between two ticks but the main loop looking at it: the
// clock goes straight to the next tick's due time, which the pacing has just set, so that the
// loop does not pass through every millisecond in between. The run is the same tick for tick.
void SkipToNextTick(void*) {
    const unsigned due = CurrentLoop().nextDraw;
    if (static_cast<int>(due - HeadlessClockNow()) > 0) HeadlessSetClock(due);
}

// Called at every present: record tick `index`, then post what must be taken before the next
// tick: the timeline's events of tick index + 1, or, after the last tick, Escape.
void OnPresent(unsigned index, unsigned, void*) {
    ReportPresented(index);
    // SIGTERM or SIGINT: the run ends here as an Escape key-down would end it.
    if (StopAsked() != 0 && !recorder.stopping) {
        recorder.stopping = true;
        HeadlessPost(WM_KEYDOWN, VK_ESCAPE, KeyMessageLParam(0, false, false, false, false));
        return;
    }
    if (recorder.stopping) return;
    if (index > recorder.settings.ticks) {
        recorder.ranPastEnd = true;
        PostQuitMessage(0);
        return;
    }
    if (index >= 1) {
        WriteFrame(index);
        WriteGifFrame(index);
    }
    if (index == recorder.settings.ticks) {
        // The recorder's own stop, not a key of the run: a plain Escape whatever keys the
        // timeline holds down, so that Alt held to the end cannot make it a system key.
        HeadlessPost(WM_KEYDOWN, VK_ESCAPE, KeyMessageLParam(0, false, false, false, false));
        return;
    }
    while (recorder.nextEvent < recorder.events.size() &&
           recorder.events[recorder.nextEvent].tick <= index + 1) {
        HeadlessPostEvent(ProgramEventOf(recorder.events[recorder.nextEvent++]));
    }
}

// Everything that can be wrong with the arguments is found before the program starts.
bool Prepare(std::string& error) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        error = "cannot read the current directory";
        return false;
    }
    Settings& s = recorder.settings;
    if (!s.keys.empty() && !ReadTimeline(s.keys, recorder.events, error)) return false;
    if (!CheckOutputClashes({{"--trace", s.trace}, {"--steps", s.steps}, {"--report", s.report}, {"--gif", s.gif}}, s.png, s.dir,
                            s.keys, error)) {
        return false;
    }
    if (!s.png.empty()) {
        recorder.pngDir = Absolute(s.png, cwd);
        std::string why;
        if (!MakeFolders(recorder.pngDir, why)) {
            error = s.png + ": cannot create the PNG folder (" + why + ")";
            return false;
        }
    }
    // Each output is written beside its place and put there at the end: a run refused from here
    // on leaves every earlier file as it was.
    auto refuse = [&](const std::string& why) {
        AbandonReport();
        AbandonTrace(recorder.trace);
        AbandonSteps();
        GifAbandon(recorder.gif);
        error = why;
        return false;
    };
    if (!s.trace.empty() && !OpenTrace(recorder.trace, s.trace)) return refuse(s.trace + ": cannot create the trace file (" + LastOutputError() + ")");
    if (!s.steps.empty() && !OpenSteps(s.steps)) return refuse(s.steps + ": cannot create the steps file (" + LastOutputError() + ")");
    if (!s.gif.empty() && !GifBegin(recorder.gif, s.gif, winX, winY)) return refuse(s.gif + ": cannot create the GIF file (" + (recorder.gif.error.empty() ? LastOutputError() : recorder.gif.error) + ")");
    if (!s.report.empty() && !OpenReport(s.report)) return refuse(s.report + ": cannot create the report file (" + LastOutputError() + ")");
    StartReport(s.dir);
    if (chdir(s.dir.c_str()) != 0) return refuse(s.dir + ": cannot enter the run folder");
    return true;
}

// A run stopped by a signal: every output still open is removed (what its path held stays) and
// the status is the shell's for that signal, 128 + its number.
int Stopped() {
    AbandonTrace(recorder.trace);
    AbandonSteps();
    GifAbandon(recorder.gif);
    AbandonReport();
    const int signal = StopAsked();
    std::fprintf(stderr, "stage-record: stopped by %s; the trace, steps, report and GIF were not written\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM");
    return 128 + signal;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!ParseArguments(argc, argv, recorder.settings, error)) {
        std::fprintf(stderr, "stage-record: %s\n", error.c_str());
        return kBadUsage;
    }
    if (recorder.settings.help) {
        PrintHelp(stdout);
        return StdoutWritten("stage-record") ? 0 : 1;
    }
    if (recorder.settings.version) {
        std::printf("stage-record %s\n", STAGE_VERSION);
        return StdoutWritten("stage-record") ? 0 : 1;
    }
    // A folder holding none of the program's folders is a mistyped one, refused as every tool
    // refuses it; one holding some of them is run, showing what the program does without the rest.
    const std::string folderProblem = RunFolderProblem(recorder.settings.dir);
    if (!folderProblem.empty()) {
        std::fprintf(stderr, "stage-record: %s\n", folderProblem.c_str());
        return kBadUsage;
    }
    // A first SIGTERM or SIGINT ends the run as Escape would; its outputs are then dropped.
    StopWhenAsked();
    if (!Prepare(error)) {
        std::fprintf(stderr, "stage-record: %s\n", error.c_str());
        return kBadUsage;
    }
    if (StopAsked() != 0) return Stopped();
    const Settings& s = recorder.settings;
    HeadlessChooseDriver(!s.png.empty() || !s.gif.empty() || s.raster, kRasterThreads);
    HeadlessSetPresentHook(OnPresent, nullptr);
    TickHooks hooks;
    hooks.afterScene = OnScene;
    hooks.afterTick = SkipToNextTick;
    if (!s.steps.empty()) hooks.afterStep = OnStep;
    SetTickHooks(&hooks);
    char commandLine[] = "";
    int status = WinMain(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), nullptr, commandLine,
                         SW_SHOWNORMAL);
    if (StopAsked() != 0) return Stopped();
    if (!CloseTrace(recorder.trace)) {
        std::fprintf(stderr, "stage-record: writing %s failed\n", recorder.settings.trace.c_str());
        if (status == 0) status = 1;
    }
    if (!CloseSteps()) {
        std::fprintf(stderr, "stage-record: writing %s failed\n", recorder.settings.steps.c_str());
        if (status == 0) status = 1;
    }
    if (!recorder.settings.gif.empty() && (!GifEnd(recorder.gif) || recorder.gifFailed)) {
        std::fprintf(stderr, "stage-record: writing %s failed\n", recorder.settings.gif.c_str());
        if (status == 0) status = 1;
    }
    if (!CloseReport()) {
        std::fprintf(stderr, "stage-record: writing %s failed\n", recorder.settings.report.c_str());
        if (status == 0) status = 1;
    }
    if (recorder.ranPastEnd) {
        std::fprintf(stderr, "stage-record: the program did not end after its last tick\n");
        if (status == 0) status = 1;
    }
    if (recorder.pngFailed && status == 0) status = recorder.pngRefused ? kBadUsage : 1;
    return status;
}
