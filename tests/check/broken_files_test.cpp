// stage-check on real folders: one table of broken files, each with the finding it must give
// (file, line, column, severity, code); the shipped data clean; the globals it borrows left as
// found; and the command line (exit status, --werror, --format json, bad usage).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "actors/character.h"
#include "actors/interpreter.h"
#include "actors/script_text.h"
#include "gfx/frames.h"
#include "check_cases.h"
#ifdef STAGE_HAVE_LSP
#include "lsp/lsp_client.h"
#endif
#include "shipped.h"
#include "support/support.h"
#include "tga_bytes.h"
#include "tools/lib/check/check.h"
#include "tools/lib/check/output.h"

namespace {

void MakeFolder(const TempDir& dir, const std::vector<FileBytes>& files) {
    ASSERT_TRUE(MakeCaseFolder(dir.path(), files));
}

std::string Show(const CheckResult& r) {
    std::string s;
    for (const Finding& f : r.findings) {
        s += f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + " " + CodeName(f.code) + ": " +
             f.message + "\n";
    }
    return s;
}

TEST(CheckTable, EachBrokenFileGivesItsFindingWhereItIs) {
    for (const Case& c : CheckCases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeFolder(dir, c.files);
        CheckResult r = CheckFolder(dir.path());
        const Finding* hit = nullptr;
        for (const Finding& f : r.findings) {
            if (f.file == c.file && f.line == c.line && f.code == c.code) hit = &f;
        }
        ASSERT_NE(hit, nullptr) << Show(r);
        EXPECT_EQ(hit->column, c.column) << hit->message;
        EXPECT_EQ(hit->severity, c.severity) << hit->message;
        EXPECT_NE(hit->message.find(c.says), std::string::npos) << hit->message;
        // Every other finding of a one-mistake folder is about the same file, but for the note
        // on the frames that its short script leaves out.
        for (const Finding& f : r.findings) {
            if (c.files.size() == 1 && c.file.rfind("Scripts/", 0) == 0 && f.code != FindingCode::FrameUnused) {
                EXPECT_EQ(f.file, c.file) << Show(r);
            }
        }
    }
}

TEST(CheckTable, AFolderThatDoesNotExistIsEveryFileMissing) {
    CheckResult r = CheckFolder("/nonexistent/stage-run");
    EXPECT_EQ(r.findings.size(), 3u + 27u + 1u) << Show(r);
    for (const Finding& f : r.findings) {
        EXPECT_TRUE(f.code == FindingCode::ScriptMissing || f.code == FindingCode::FrameMissingFile || f.code == FindingCode::TestImageMissing)
            << f.code;
    }
}

// Lines a writer means as they read, notes included: no finding at all but the note on the
// idle frames the short script leaves out.
TEST(CheckTable, WellWrittenLinesGiveNoFinding) {
    TempDir dir;
    MakeFolder(dir, {{kIdle, Bytes("105,0 speedX 0\r\n106,-0\n102,1: first frame\n101,6(ticks)\n102,2frame\n101,6\n115,1\n")}});
    CheckResult r = CheckFolder(dir.path());
    ASSERT_EQ(r.findings.size(), 1u) << Show(r);
    EXPECT_EQ(r.findings[0].code, FindingCode::FrameUnused);
    EXPECT_EQ(r.findings[0].file, "Data/hk01_03.tga");
    EXPECT_NE(r.findings[0].message.find("frame slots 3–13 (Data/hk01_03.tga to Data/hk01_13.tga)"), std::string::npos)
        << r.findings[0].message;
}

// The feet are measured from pixels of alpha 128 or more: a faint shadow in the bottom row of
// every walk frame leaves the frames' step at 66 px.
TEST(CheckTable, AFaintShadowUnderTheFeetIsNotAFoot) {
    std::vector<FileBytes> files = {{kWalk, Bytes(Shipped(kWalk, "101,3", "101,4", true))}};
    for (int n = 1; n <= 11; ++n) {
        const std::string name = "Data/hk02_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".tga";
        std::vector<uint8_t> tga = Bytes(ReadFile(SourcePath("assets/" + name)));
        for (size_t x = 20; x < 100; ++x) {
            uint8_t* px = &tga[18 + x * 4];   // the first stored row is the bottom one
            if (px[3] == 0) px[3] = 40;
        }
        files.push_back({name, tga});
    }
    TempDir dir;
    MakeFolder(dir, files);
    CheckResult r = CheckFolder(dir.path());
    ASSERT_EQ(r.findings.size(), 1u) << Show(r);
    EXPECT_EQ(r.findings[0].code, FindingCode::Stride);
    EXPECT_NE(r.findings[0].message.find("the script moves 88 px a cycle, the frames step 66 px"), std::string::npos)
        << r.findings[0].message;
}

TEST(CheckTable, TheShippedDataIsClean) {
    CheckResult r = CheckFolder(SourcePath("assets"));
    // No finding of any severity is allowed, notes included. That is stricter than exit status 0,
    // which the program also gives for a folder with warnings.
    EXPECT_TRUE(r.findings.empty()) << Show(r);
    EXPECT_EQ(r.scripts, 3);
    EXPECT_EQ(r.frames, 27);
}

// Fills a table's bytes with a pattern, so that a change of anything in it shows.
template <class T>
void Scribble(T& table, unsigned char seed) {
    // T is taken by reference, so an array keeps its full size in sizeof and the loop covers the
    // whole table, not just a pointer.
    unsigned char* p = reinterpret_cast<unsigned char*>(&table);
    // The factor 7 is odd, so the pattern runs through 256 different values before it repeats.
    // With seed 3 it begins 3, 10, 17, and at i = 37 the sum 262 wraps to 6. Different seeds keep
    // the tables from looking alike.
    for (size_t i = 0; i < sizeof table; ++i) p[i] = static_cast<unsigned char>(seed + i * 7);
}

// The check runs on a state of its own: the state current when it starts is current when it
// ends, unchanged.
TEST(CheckTable, TheCallersStateIsAsTheCheckFoundIt) {
    TempDir dir;
    MakeFolder(dir, {{kIdle, Bytes("105,0\n102, 5\n101,0\n115,-1\n")}, {kWalk, Bytes(kMissing)}});
    OwnState mine;
    Actors& a = CurrentActors();
    Scripts& scripts = CurrentScripts();
    Scribble(scripts.OSC, 3);
    Scribble(scripts.Line, 5);
    Scribble(a.OBJ, 9);
    Scribble(CurrentFrames().frameTextC, 11);
    Scribble(CurrentKeys(), 13);
    scripts.scrLoadFail = 7;
    a.stepPlace = {&a.OBJ[2], 41, 99};
    const auto before = std::make_unique<ProgramState>(*mine);
    CheckResult r = CheckFolder(dir.path());
    EXPECT_FALSE(r.findings.empty());
    EXPECT_EQ(CurrentProgram(), &*mine);
    EXPECT_EQ(&CurrentActors(), &a);
    EXPECT_TRUE(*mine == *before);
    EXPECT_EQ(scripts.scrLoadFail, 7);
    EXPECT_EQ(a.stepPlace.obj, &a.OBJ[2]);
    EXPECT_EQ(a.stepPlace.script, 41);
    EXPECT_EQ(a.stepPlace.step, 99);
    // Nothing was logged: no debug.log appears in the working directory or the folder.
    EXPECT_FALSE(PathExists(dir / "debug.log"));
}

// The text holds standard output and standard error together, so usage errors can be read from it
// as well.
struct Cli {
    int status;
    std::string out;
};

// stage-check with args, run from the folder from (the working directory when empty).
Cli RunCheck(const std::string& args, const std::string& from = "") {
    TempDir tmp;
    const std::string cd = from.empty() ? "" : "cd '" + from + "' && ";
    int status = RunCommand(cd + BuildPath("stage-check") + " " + args + " > " + (tmp / "out") + " 2>&1");
    return {status, ReadFile(tmp / "out")};
}

TEST(CheckCommand, ExitStatusFormatsAndUsage) {
    TempDir broken, warned;
    MakeFolder(broken, {{kIdle, Bytes("105,0\n106,0\n102, 5\n101,6\n115,1\n")}});
    MakeFolder(warned, {{"Data/hk01_02.tga", GoodTga(64, 64, 32)}});

    Cli clean = RunCheck(SourcePath("assets"));
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "0 errors, 0 warnings in 3 scripts and 27 frames\n");

    Cli bad = RunCheck(broken.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out.rfind(broken / "Scripts/scr_idle.txt:3:5: error: a space after the comma", 0), 0u) << bad.out;
    // Places are the folder as given joined with the file: "." gives the path in the folder.
    Cli here = RunCheck(".", broken.path());
    EXPECT_EQ(here.out.rfind("Scripts/scr_idle.txt:3:5: error: a space after the comma", 0), 0u) << here.out;
    Cli slash = RunCheck("'" + broken.path() + "//'");
    EXPECT_EQ(slash.out.rfind(broken / "Scripts/scr_idle.txt:3:5: error: ", 0), 0u) << slash.out;
    EXPECT_NE(bad.out.find("\n  102, 5\n      ^\n"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("\n1 error, 0 warnings, 1 note in 3 scripts and 27 frames\n"), std::string::npos) << bad.out;

    EXPECT_EQ(RunCheck(warned.path()).status, 0);
    EXPECT_EQ(RunCheck("--werror " + warned.path()).status, 1);

    Cli json = RunCheck("--format json " + broken.path());
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out.rfind("{\"version\":1,\"scripts\":3,\"frames\":27,\"errors\":1,\"warnings\":0,\"notes\":1,\"findings\":[", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("{\"file\":\"Scripts/scr_idle.txt\",\"path\":" + JsonString(broken / "Scripts/scr_idle.txt") +
                            ",\"line\":3,\"column\":5,\"severity\":\"error\",\"code\":\"space-after-comma\""), std::string::npos) << json.out;

    EXPECT_EQ(RunCheck("--help").status, 0);
    EXPECT_EQ(RunCheck("--format xml .").status, 2);
    EXPECT_EQ(RunCheck("--frobnicate").status, 2);
    EXPECT_EQ(RunCheck("a b").status, 2);
}

// JSON strings are well-formed UTF-8 whatever bytes the files hold: each byte that starts no
// well-formed sequence (a lone continuation byte, a cut sequence, an overlong form, a surrogate,
// a code point past U+10FFFF) is U+FFFD; well-formed ones stay as they are.
TEST(CheckCommand, JsonIsWellFormedUtf8WhateverTheBytes) {
    // The UTF-8 form of U+FFFD. The rows expect one of these for each bad byte, not one for each
    // bad sequence, so the four bytes F4 90 80 80 give four.
    const std::string kBad = "\xEF\xBF\xBD";
    // The expected texts include the surrounding quotes. Several rows sit at a limit: F4 8F BF BF
    // is U+10FFFF and is kept, while F4 90 80 80 would be the next code point and is replaced. E2
    // 82 is the euro sign of the second row without its last byte.
    const struct {
        std::string in, out;
    } rows[] = {
        {"plain \"quoted\" \\ \x01", "\"plain \\\"quoted\\\" \\\\ \\u0001\""},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E \xF4\x8F\xBF\xBF", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E \xF4\x8F\xBF\xBF\""},
        {"\x80", "\"" + kBad + "\""},
        {"\xE2\x82", "\"" + kBad + kBad + "\""},
        {"\xC0\x80", "\"" + kBad + kBad + "\""},
        {"\xE0\x80\x80", "\"" + kBad + kBad + kBad + "\""},
        {"\xED\xA0\x80", "\"" + kBad + kBad + kBad + "\""},
        {"\xF4\x90\x80\x80", "\"" + kBad + kBad + kBad + kBad + "\""},
        {"\xF8\xFF", "\"" + kBad + kBad + "\""},
    };
    for (const auto& row : rows) EXPECT_EQ(JsonString(row.in), row.out) << row.in;

    // The whole output, read by a strict JSON reader, from a folder whose scripts hold such bytes.
    TempDir dir;
    CopyAssets(dir.path());
    // The bad bytes stand in an operand, inside a code and before a comma, so they reach the
    // checker through different parts of a line.
    WriteFile(dir / "Scripts/scr_idle.txt", "101,\xED\xA0\x80\xC0\x80\n1\x80\xF4\x90\x80\x80,5\n\xE2\x82,7\n");
    // The shell reports the status of the last command in the pipe, so the errors stage-check
    // finds do not count here. The Python end fails on bytes that are not UTF-8, on malformed JSON
    // and on empty input alike.
    EXPECT_EQ(RunCommand(BuildPath("stage-check") + " --format json '" + dir.path() +
                         "' | python3 -c 'import json, sys; json.loads(sys.stdin.buffer.read().decode(\"utf-8\"))'"),
              0);
}

// The stage-check page's examples: its walk script and its idle script, each checked in a copy of
// assets/, give their outputs.
std::string PageBlock(const std::string& page, const std::string& marker) {
    size_t at = page.find(marker);
    if (at == std::string::npos) return "";
    // The opening fence with its newline is 8 characters long, which is the 8 added below to reach
    // the first character of the block.
    size_t begin = page.find("```text\n", at);
    size_t end = page.find("```\n", begin + 8);
    // If no opening fence was found, begin + 8 wraps round to a small number and the search for
    // the end still runs, so both positions are tested here before use. Callers take the empty
    // result as a failure.
    if (begin == std::string::npos || end == std::string::npos) return "";
    return page.substr(begin + 8, end - begin - 8);
}

TEST(CheckCommand, ThePagesExampleIsWhatItPrints) {
    const std::string page = ReadFile(SourcePath("docs/stage-check.md"));
    struct Example {
        const char* file;
        const char* script;
        const char* output;
        int status;
    } examples[] = {
        {kWalk, "<!-- check example: script -->", "<!-- check example: output -->", 1},
        {kIdle, "<!-- check example: idle script -->", "<!-- check example: idle output -->", 0},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.script);
        const std::string script = PageBlock(page, e.script);
        const std::string output = PageBlock(page, e.output);
        ASSERT_FALSE(script.empty());
        ASSERT_FALSE(output.empty());
        // Run from the folder's parent, as the page does: its places are mydata/Scripts/...
        TempDir dir, parent;
        MakeFolder(dir, {{e.file, Bytes(script)}});
        ASSERT_EQ(symlink(dir.path().c_str(), (parent / "mydata").c_str()), 0);
        Cli run = RunCheck("mydata", parent.path());
        EXPECT_EQ(run.status, e.status);
        EXPECT_EQ(run.out, output);
    }
}

// Every code the table of broken folders finds is in the page's list of codes.
TEST(CheckCommand, ThePageListsEveryCode) {
    const std::string page = ReadFile(SourcePath("docs/stage-check.md"));
    const size_t list = page.find("The codes are stable");
    ASSERT_NE(list, std::string::npos);
    for (const Case& c : CheckCases()) EXPECT_NE(page.find(std::string("`") + CodeName(c.code) + "`", list), std::string::npos) << c.code;
}

// stage-record's page runs the same walk script with a colour-mapped frame and D held from tick
// 30 to 90 of 120: the lines it shows of --report are the run's, in order (the walk repeats its
// errors, the page shows the first two), each in full or up to its "…", the last one last.
TEST(CheckCommand, TheRecordPagesReportIsWhatTheRunReports) {
    const std::string script = PageBlock(ReadFile(SourcePath("docs/stage-check.md")), "<!-- check example: script -->");
    const std::string shown = PageBlock(ReadFile(SourcePath("docs/stage-record.md")), "<!-- report example -->");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(shown.empty());
    TempDir dir;
    MakeFolder(dir, {{kWalk, Bytes(script)}, {"Data/hk01_05.tga", Tga(0, 1, 1, 128, 128, 8, 0, 16384)}});
    ASSERT_TRUE(WriteFile(dir / "keys.txt", std::string("30 down D\n90 up D\n")));
    RecordRun rec = RunRecord(dir.path(), "--dir . --ticks 120 --keys keys.txt --report report.jsonl");
    ASSERT_EQ(rec.status, 0) << rec.err;
    const std::vector<std::string> lines = ReadLines(dir / "report.jsonl");
    size_t n = 0;
    for (size_t at = 0, end; at < shown.size(); at = end + 1) {
        end = shown.find('\n', at);
        const std::string line = shown.substr(at, end - at);
        const std::string head = line.substr(0, line.find("…"));
        auto matches = [&](const std::string& got) {
            return head.size() < line.size() ? got.compare(0, head.size(), head) == 0 : got == line;
        };
        while (n < lines.size() && !matches(lines[n])) ++n;
        ASSERT_LT(n, lines.size()) << "not in the run's report, in the page's order: " << line;
        ++n;
    }
    EXPECT_EQ(n, lines.size()) << "the page's last line is not the run's last";
}

#ifdef STAGE_HAVE_LSP
// stage-lsp against stage-check on every folder of this file's tables and tests: with one script
// of the folder open as a buffer holding its bytes, the server's diagnostics over all the files
// are the checker's JSON findings, finding for finding (file, line, column, severity, code, text).
std::vector<std::vector<FileBytes>> ServerFolders() {
    std::vector<std::vector<FileBytes>> folders = {
        {},
        {{kIdle, Bytes("105,0 speedX 0\r\n106,-0\n102,1: first frame\n101,6(ticks)\n102,2frame\n101,6\n115,1\n")}},
        {{kIdle, Bytes("105,0\n102, 5\n101,0\n115,-1\n")}, {kWalk, Bytes(kMissing)}},
        {{kIdle, Bytes("105,0\n106,0\n102, 5\n101,6\n115,1\n")}},
        {{"Data/hk01_02.tga", GoodTga(64, 64, 32)}},
        {{kIdle, Bytes("101,\xED\xA0\x80\xC0\x80\n1\x80\xF4\x90\x80\x80,5\n\xE2\x82,7\n")}},
        {{kWalk, Bytes(Shipped(kWalk))}, {"Data/hk01_05.tga", Tga(0, 1, 1, 128, 128, 8, 0, 16384)}},
    };
    for (const Case& c : CheckCases()) folders.push_back(c.files);
    return folders;
}

std::string Finding4(const std::string& file, int line, int column, const std::string& severity,
                     const std::string& code, const std::string& message) {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + " " + severity + " " + code + ": " + message;
}

TEST(CheckTable, TheLanguageServerFindsWhatTheCheckerFinds) {
    using nlohmann::json;
    LspClient client;
    ASSERT_FALSE(client.Initialize().is_null());
    int compared = 0, folderCount = 0;
    for (const std::vector<FileBytes>& files : ServerFolders()) {
        SCOPED_TRACE("folder " + std::to_string(folderCount++));
        TempDir dir;
        MakeFolder(dir, files);
        Cli check = RunCheck("--format json '" + dir.path() + "'");
        const json checked = json::parse(check.out, nullptr, false);
        ASSERT_TRUE(checked.is_object()) << check.out;
        std::vector<std::string> want;
        for (const json& f : checked["findings"]) {
            want.push_back(Finding4(f["file"], f["line"], f["column"], f["severity"], f["code"], f["message"]));
        }

        // The buffer: the first script file that is one and holds UTF-8, as an editor sends it.
        std::string open;
        for (const char* name : {kIdle, kWalk, kTurn}) {
            std::string text;
            struct stat st;
            if (stat((dir / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            text = ReadFile(dir / name);
            if (JsonString(text).find("\xEF\xBF\xBD") != std::string::npos) continue;
            open = name;
            client.Kept().clear();
            client.Notify("textDocument/didOpen", {{"textDocument", {{"uri", FileUri(dir / name)}, {"languageId", "stage"},
                                                                     {"version", 1}, {"text", text}}}});
            break;
        }
        if (open.empty()) continue;
        const json own = client.Diagnostics(FileUri(dir / open), 1);
        ASSERT_FALSE(own.is_null());
        // The rest of the check's diagnostics are sent with the buffer's, before this answer.
        client.Request("textDocument/hover", {{"textDocument", {{"uri", "file:///none"}}},
                                              {"position", {{"line", 0}, {"character", 0}}}});
        std::map<std::string, json> byUri = {{own["params"]["uri"], own["params"]["diagnostics"]}};
        for (const json& m : client.Kept()) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" &&
                m["params"]["uri"].get<std::string>().rfind(FileUri(dir.path()) + "/", 0) == 0)
                byUri[m["params"]["uri"]] = m["params"]["diagnostics"];
        }
        std::vector<std::string> got;
        const char* severities[] = {"", "error", "warning", "note"};
        for (auto& [uri, list] : byUri) {
            for (const json& d : list) {
                if (d["data"].contains("shownAt")) continue;   // a frame's finding shown where a script draws it
                EXPECT_EQ(FileUri(dir / d["data"]["file"].get<std::string>()), uri);
                got.push_back(Finding4(d["data"]["file"], d["data"]["line"], d["data"]["column"],
                                       severities[d["severity"].get<int>()], d["code"], d["message"]));
            }
        }
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        compared += 1;
        client.Notify("textDocument/didClose", {{"textDocument", {{"uri", FileUri(dir / open)}}}});
    }
    EXPECT_GE(compared, folderCount - 2) << "folders with no script to open are few";
    client.Request("shutdown", nullptr);
    client.Notify("exit", nullptr);
    EXPECT_EQ(client.CloseAndWait(), 0);
}

#endif

}  // namespace
