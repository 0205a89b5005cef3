// stage-lsp against stage-check, in one run: the server's start-up to its initialize answer and
// to its first diagnostics, one-character changes in the shipped folder (didChange to
// publishDiagnostics), 1,000 edits to a 1,000-line script (p95), a burst of changes (only the
// newest is published) and the checker's worst folder, each beside the stage-check process on
// the same folder; the code lens; the server's peak resident memory. Run: build/stage-bench-lsp [RUNS].
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/worst_folder.h"
#include "tools/lsp/jsonrpc.h"

// Drives the server as an editor would, over its standard input and output, and prints a row of
// timings per scenario. Each scenario in main starts its own Server, sends initialize, opens a
// buffer as version 1, waits for that version's diagnostics, and then times whatever it is about.
// Changes carry rising version numbers, and the wait for the matching version is what ends a
// measurement. Samples gather in Figures, which Row prints. End has to come last on a Server,
// since it reaps the process and yields its memory peak.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Uri(const fs::path& p) { return "file://" + p.string(); }

// stage-lsp on pipes, its messages read through the server's own framing.
struct Server {
    pid_t pid = 0;
    // Named from the server's side: in is the end we write its input to, out the end we read its
    // output from.
    int in = -1, out = -1;
    // The lambda holds this, so a Server has to stay where it was built. It looks at out when
    // called, not when made, which is why it can be set up before the constructor fills out in.
    // End of file and a read error both become 0 bytes.
    rpc::FrameReader reader{[this](char* b, size_t n) {
        ssize_t got = read(out, b, n);
        return got > 0 ? static_cast<size_t>(got) : size_t(0);
    }};
    int nextId = 1;

    Server() {
        int a[2], b[2];
        if (pipe(a) != 0 || pipe(b) != 0) std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Pipe a carries our messages to the server's standard input, pipe b its answers from
        // standard output.
        posix_spawn_file_actions_adddup2(&actions, a[0], 0);
        posix_spawn_file_actions_adddup2(&actions, b[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The child must drop our ends. If it kept a copy of a[1], its own input would not reach
        // end of file when we close ours.
        posix_spawn_file_actions_addclose(&actions, a[1]);
        posix_spawn_file_actions_addclose(&actions, b[0]);
        const std::string tool = std::string(STAGE_BUILD_DIR) + "/stage-lsp";
        std::vector<char*> argv = {const_cast<char*>(tool.c_str()), nullptr};
        if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            std::perror(tool.c_str());
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends too. With b[1] still open here, a read from out
        // would block after the server's death instead of reporting the end of the stream.
        close(a[0]);
        close(b[1]);
        in = a[1];
        out = b[0];
    }
    void Send(const json& m) {
        const std::string bytes = rpc::Framed(m.dump());
        // A pipe may take fewer bytes than offered, so the rest is offered again until the whole
        // frame is out.
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = write(in, bytes.data() + done, bytes.size() - done);
            if (n <= 0) std::exit(1);
            done += static_cast<size_t>(n);
        }
    }
    // Blocks until a whole message is there. Anything but a body ends the benchmark, so callers
    // needn't handle a server that has gone.
    json Next() {
        rpc::Frame f = reader.Next();
        if (f.kind != rpc::Frame::Body) {
            std::fprintf(stderr, "stage-lsp stopped answering\n");
            std::exit(1);
        }
        return json::parse(f.body);
    }
    json Request(const std::string& method, const json& params) {
        const int id = nextId++;
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // Whatever arrives before the answer is dropped, diagnostics included. Wait for the
        // diagnostics you need before making a request.
        for (;;) {
            json m = Next();
            // A message with both an id and a method is a request from the server, whose ids may
            // coincide with ours; only one without a method is an answer.
            if (m.value("id", json()) == id && !m.contains("method")) return m;
        }
    }
    void Notify(const std::string& method, const json& params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The diagnostics of uri at version.
    json Diagnostics(const std::string& uri, int64_t version) {
        // Other files, older versions and messages without a version (read as -1) are skipped. Ask
        // only for a version the server will publish: one overtaken by a newer change may not
        // come, and the loop would go on reading.
        for (;;) {
            json m = Next();
            if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri &&
                m["params"].value("version", int64_t{-1}) == version)
                return m;
        }
    }
    void Open(const std::string& uri, const std::string& text) {
        // Opening sets version 1, so the callers wait for 1 and number their changes from 2.
        Notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "stage"}, {"version", 1}, {"text", text}}}});
    }
    void Change(const std::string& uri, int64_t version, int line, int from, int to, const std::string& with) {
        // Replaces the characters from up to but not including to on one line, counted from 0: 0,
        // 1, 2 means the second character of the first line.
        Notify("textDocument/didChange",
               {{"textDocument", {{"uri", uri}, {"version", version}}},
                {"contentChanges", json::array({{{"range", {{"start", {{"line", line}, {"character", from}}},
                                                            {"end", {{"line", line}, {"character", to}}}}},
                                                 {"text", with}}})}});
    }
    // shutdown and exit; the peak resident memory of the whole session, in MB.
    double End() {
        // The protocol wants the shutdown answered before exit is sent, so this is a request and
        // the next a notification.
        Request("shutdown", nullptr);
        Notify("exit", nullptr);
        close(in);
        int status = 0;
        rusage usage = {};
        // wait4 reaps the child and returns the resource usage of that process alone, where
        // getrusage would mix all children reaped so far.
        wait4(pid, &status, 0, &usage);
        close(out);
        // Linux gives ru_maxrss in KiB: 30720 becomes 30.0.
        return usage.ru_maxrss / 1024.0;
    }
};

// The stage-check process on dir, its wall time.
double CheckMs(const fs::path& dir) {
    const std::string tool = std::string(STAGE_BUILD_DIR) + "/stage-check";
    std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so process creation counts, as it does in the server's
    // start-up figures. The exit status plays no part in the result.
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return Ms(start, Clock::now());
}

struct Figures {
    std::vector<double> v;
    void Add(double x) { v.push_back(x); }
    double At(double q) {
        // Sorting in place is why this isn't const. The index is q times the count, rounded down
        // and held to the last element: of 10 values, 0.5 takes v[5], 0.95 takes v[9], and 1.0
        // would give 10 and is held to 9. At least one value must have been added.
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    }
};

void Row(const char* what, Figures& f, const char* goal) {
    std::printf("%-58s best %7.2f ms  median %7.2f ms  p95 %7.2f ms  worst %7.2f ms  (%s)\n", what, f.At(0.0),
                f.At(0.5), f.At(0.95), f.At(1.0), goal);
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace

double LoadAverage() {
    // Reads the first field, the one-minute average. Stays 0 when the file can't be opened or
    // parsed.
    double load = 0;
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (f != nullptr) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load;
}

int main(int argc, char** argv) {
    std::printf("load average at the start: %.1f\n", LoadAverage());
    // Text that isn't a number reads as 0 and is raised to 1, so that every Figures gets a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/stage-bench-lsp-XXXXXX";
    const fs::path scratch = mkdtemp(pattern);
    const fs::path shipped = scratch / "shipped";
    CopyFolder(fs::path(STAGE_SOURCE_DIR) / "assets", shipped);
    const fs::path walkPath = shipped / "Scripts/scr_walk.txt";
    const std::string walkUri = Uri(walkPath), walk = ReadAll(walkPath);
    // Kept apart because the worst folder's memory has a row of its own at the end.
    double peakMb = 0, peakWorstMb = 0;

    // Start-up: spawn to the initialize answer, and to the first diagnostics of the shipped walk.
    Figures initialize, first, checkShipped;
    for (int i = 0; i < runs; ++i) {
        // Taken before the Server is constructed, so that the spawn is inside both figures.
        const auto start = Clock::now();
        Server s;
        s.Request("initialize", {{"capabilities", json::object()}});
        initialize.Add(Ms(start, Clock::now()));
        s.Notify("initialized", json::object());
        s.Open(walkUri, walk);
        s.Diagnostics(walkUri, 1);
        first.Add(Ms(start, Clock::now()));
        peakMb = std::max(peakMb, s.End());
        // Runs in the same loop so that both programs meet similar load on the machine.
        checkShipped.Add(CheckMs(shipped));
    }
    Row("stage-lsp: start to the initialize answer", initialize, "goal 50 ms");
    Row("stage-lsp: start to the first diagnostics (shipped walk)", first, "goal 100 ms");
    Row("stage-check: the shipped folder, whole process", checkShipped, "the peer");

    // One-character changes to the shipped walk: 105,2 to 1O5,2 and back.
    {
        Server s;
        s.Request("initialize", {{"capabilities", json::object()}});
        s.Open(walkUri, walk);
        s.Diagnostics(walkUri, 1);
        Figures change;
        // Even versions write O and odd ones 0, so each change alters the text. With 20 runs this
        // goes from 2 to 201, and the last, being odd, restores the original.
        for (int v = 2; v < 2 + 10 * runs; ++v) {
            const auto start = Clock::now();
            s.Change(walkUri, v, 0, 1, 2, v % 2 ? "0" : "O");
            s.Diagnostics(walkUri, v);
            change.Add(Ms(start, Clock::now()));
        }
        Row("stage-lsp: one-character change, didChange to diagnostics", change, "goal 50 ms");

        // A burst: 100 changes in one write; only the newest need be checked.
        std::string burst;
        // Continues the numbering of the loop above: with 20 runs, 202 to 301. The range starts
        // even and ends odd, so the alternation holds.
        const int from = 2 + 10 * runs, last = from + 99;
        const auto start = Clock::now();
        for (int v = from; v <= last; ++v) s.Change(walkUri, v, 0, 1, 2, v % 2 ? "0" : "O");
        int published = 0;
        for (;;) {
            // Reads the messages directly because Diagnostics would discard the older versions
            // without counting them.
            json m = s.Next();
            if (m.value("method", "") != "textDocument/publishDiagnostics" || m["params"]["uri"] != walkUri) continue;
            ++published;
            if (m["params"]["version"] == last) break;
        }
        std::printf("%-58s %7.2f ms for 100 changes, %d of them checked and published\n",
                    "stage-lsp: a burst of changes, newest wins", Ms(start, Clock::now()), published);
        peakMb = std::max(peakMb, s.End());
    }

    // The code lens of the shipped walk on the demo timeline: one recorder run.
    {
        Server s;
        const std::string timeline = std::string(STAGE_SOURCE_DIR) + "/tools/demo/demo_keys.txt";
        s.Request("initialize", {{"capabilities", json::object()}, {"initializationOptions", {{"timeline", timeline}}}});
        s.Open(walkUri, walk);
        // Waits for the first check to finish, which keeps it out of the first lens figure.
        s.Diagnostics(walkUri, 1);
        Figures lens;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            s.Request("textDocument/codeLens", {{"textDocument", {{"uri", walkUri}}}});
            lens.Add(Ms(start, Clock::now()));
        }
        Row("stage-lsp: the code lens of the shipped walk (demo timeline)", lens, "one stage-record run");
        peakMb = std::max(peakMb, s.End());
    }

    // 1,000 edits to a 1,000-line script.
    {
        const fs::path idle = shipped / "Scripts/scr_idle.txt";
        std::string text;
        for (int i = 0; i < 1000; ++i) text += i % 2 ? "101,6 wait six ticks\n" : "102,1 frame 1\n";
        Server s;
        s.Request("initialize", {{"capabilities", json::object()}});
        s.Open(Uri(idle), text);
        s.Diagnostics(Uri(idle), 1);
        Figures edits;
        for (int v = 2; v < 1002; ++v) {
            const int line = (v * 7) % 1000;
            const auto start = Clock::now();
            // Character 4 is the digit after the comma in both kinds of line, so the edit fits
            // either.
            s.Change(Uri(idle), v, line, 4, 5, v % 3 ? "1" : "2");
            s.Diagnostics(Uri(idle), v);
            edits.Add(Ms(start, Clock::now()));
        }
        Row("stage-lsp: 1,000 edits to a 1,000-line script", edits, "goal p95 20 ms");
        peakMb = std::max(peakMb, s.End());
    }

    // The checker's worst folder: the walk opened as a buffer, against stage-check on the folder.
    {
        const fs::path worst = scratch / "worst";
        MakeWorst(worst);
        const fs::path wp = worst / "Scripts/scr_walk.txt";
        const std::string text = ReadAll(wp);
        Figures server, check;
        // A quarter of the runs but at least five: 20 gives 5, 40 gives 10.
        for (int i = 0; i < std::max(5, runs / 4); ++i) {
            Server s;
            s.Request("initialize", {{"capabilities", json::object()}});
            s.Open(Uri(wp), text);
            s.Diagnostics(Uri(wp), 1);
            // Starts after version 1 has been checked, so the figure covers one change and not the
            // opening.
            const auto start = Clock::now();
            s.Change(Uri(wp), 2, 0, 1, 2, "O");
            s.Diagnostics(Uri(wp), 2);
            server.Add(Ms(start, Clock::now()));
            peakWorstMb = std::max(peakWorstMb, s.End());
            check.Add(CheckMs(worst));
        }
        Row("stage-lsp: the worst folder, a change to diagnostics", server, "goal stage-check + 20 ms");
        Row("stage-check: the worst folder, whole process", check, "the peer");
    }
    std::printf("%-58s %7.1f MB (goal 50 MB)\n", "stage-lsp: peak resident memory, the shipped folder", peakMb);
    std::printf("%-58s %7.1f MB (16 MB buffer)\n", "stage-lsp: peak resident memory, the worst folder", peakWorstMb);
    std::printf("load average at the end: %.1f\n", LoadAverage());
    fs::remove_all(scratch);
    return 0;
}
