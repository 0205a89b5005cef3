// stage-lsp as a client sees it, over its real stdin and stdout: a table of recorded exchanges
// (every malformed message, the life cycle, positions in both encodings, completion, hover,
// definition and quick fixes), then a frame changing on disk, a burst of changes, and a 10 MB
// buffer sent while a hover waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "actors/character.h"
#include "gfx/frames.h"
#include "lsp/lsp_client.h"
#include "support/support.h"
#include "tools/lsp/positions.h"

namespace {

using nlohmann::json;

// Whether actual holds what pattern says: objects member by member (others may be there too),
// arrays element by element, "*" anything.
bool Matches(const json& actual, const json& pattern) {
    // The star is tried before the types, so it stands for a value of any kind, null included; the
    // member holding it must still be there, since the object branch looks for the key first.
    if (pattern == "*") return true;
    if (pattern.is_object()) {
        if (!actual.is_object()) return false;
        for (auto it = pattern.begin(); it != pattern.end(); ++it) {
            // The key is looked up before it is read, as reading a missing key of a const json is
            // undefined. So a pattern of "result": null asks for a result that is present and
            // null, and an answer with an error instead does not match.
            if (!actual.contains(it.key()) || !Matches(actual[it.key()], it.value())) return false;
        }
        return true;
    }
    if (pattern.is_array()) {
        // Unlike objects, arrays must have the same length: an empty array as the pattern matches
        // an empty array and nothing longer.
        if (!actual.is_array() || actual.size() != pattern.size()) return false;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (!Matches(actual[i], pattern[i])) return false;
        }
        return true;
    }
    return actual == pattern;
}

// The index of a piece is its line number counted from zero, as the protocol counts. "a\n\nb\n"
// gives "a", "" and "b": an empty line keeps its place, and the newline at the end starts no
// further line. A CR stays in its piece.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

// The length is in bytes, as the protocol wants it, whatever the encoding of the positions.
// Nothing follows the body, so two frames joined together leave the second header on the same line
// as the first body's last byte.
std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sent after each bad piece of input in the table below. It asks about a document that was not
// opened, so its answer is a plain null, and getting it shows the server has found the start of a
// frame again and still serves requests.
const std::string kPing = R"({"jsonrpc":"2.0","id":99,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///none"},"position":{"line":0,"character":0}}})";
const json kPong = {{"id", 99}, {"result", nullptr}};

// The id is null because these answers go to messages from which no id could be taken: -32700 for
// text that does not parse, -32600 for JSON that is no request.
json Error(int code) { return {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", code}}}}; }

// The answers only: notifications and the server's own requests are passed by.
json NextAnswer(LspClient& c) {
    // A request from the server has an id and a method, a notification a method alone. An error
    // with a null id still has the member, so it counts as an answer.
    return c.WaitFor([](const json& m) { return m.contains("id") && !m.contains("method"); });
}

TEST(Protocol, EachRecordedExchangeGetsItsAnswers) {
    const std::string init = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
    // In several rows the junk has no newline before the next header, so the server must pick
    // Content-Length out of the middle of a line. "A length too short" shows it: ten bytes are
    // {"jsonrpc", which do not parse and get -32700; the rest of that body runs straight into the
    // next header, is logged as a malformed line, and the ping behind it is answered.
    const struct {
        const char* what;
        bool initialize;
        std::string sent;            // bytes, as written
        // An answer too many, such as one to the shutdown sent without a header, would be read in
        // place of the ping's and fail the match. That row so proves the skipped text was not
        // acted on.
        std::vector<json> answers;   // the answers, in order
        const char* logged;          // a piece of the log, "" for none
    } cases[] = {
        {"a header line that is not a header", true, "Content-Lenght 7\r\n\r\n{\"a\":1}" + Framed(kPing), {kPong}, "skipped: a malformed header line"},
        {"no header at all", true, "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"shutdown\"}" + Framed(kPing), {kPong}, "skipped: a malformed header line"},
        {"a header without Content-Length", true, "Content-Type: application/json\r\n\r\n{}" + Framed(kPing), {kPong}, "skipped: a header without Content-Length"},
        {"a length too short", true, "Content-Length: 10\r\n\r\n" + kPing + Framed(kPing), {Error(-32700), kPong}, "skipped: a malformed header line"},
        {"a length of 2 GB", true, "Content-Length: 2147483648\r\n\r\n{\"jsonrpc\"" + Framed(kPing), {kPong}, "past the limit"},
        {"invalid JSON", true, Framed("{\"jsonrpc\":\"2.0\",\"id\":3,") + Framed(kPing), {Error(-32700), kPong}, "not JSON"},
        {"JSON that is not an object", true, Framed("[1,2,3]") + Framed("\"text\"") + Framed(kPing), {Error(-32600), Error(-32600), kPong}, ""},
        {"a request before initialize", false, Framed(kPing), {{{"id", 99}, {"error", {{"code", -32002}}}}}, ""},
        {"an unknown method", true, Framed(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/rename","params":{}})") + Framed(kPing),
         {{{"id", 7}, {"error", {{"code", -32601}}}}, kPong}, ""},
        {"a request after shutdown", true, Framed(R"({"jsonrpc":"2.0","id":8,"method":"shutdown"})") + Framed(kPing),
         {{{"id", 8}, {"result", nullptr}}, {{"id", 99}, {"error", {{"code", -32600}}}}}, ""},
        {"a cancel for nothing", true, Framed(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})") + Framed(kPing), {kPong}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has its own server, so a shutdown or half-read input from one row cannot reach
        // the next.
        LspClient client;
        if (c.initialize) {
            client.WriteRaw(Framed(init));
            // The answer to initialize is taken off here; left in the stream, it would be read as
            // the first of the row's answers.
            ASSERT_TRUE(Matches(NextAnswer(client), {{"id", 1}, {"result", {{"capabilities", "*"}}}}));
        }
        client.WriteRaw(c.sent);
        for (const json& want : c.answers) {
            json got = NextAnswer(client);
            EXPECT_TRUE(Matches(got, want)) << got.dump() << "\nwanted " << want.dump();
        }
        // The row that sends shutdown gives 1 as well, since it sends no exit. The log is looked
        // at after the server has ended, when nothing more can be added to it.
        EXPECT_EQ(client.CloseAndWait(), 1) << "the input ends without exit";
        EXPECT_FALSE(client.StrayOutput());
        EXPECT_NE(client.Stderr().find(c.logged), std::string::npos) << client.Stderr();
    }
}

TEST(Protocol, ExitCodesFollowShutdown) {
    // The status is 0 where both messages came and 1 otherwise: a shutdown alone is not enough,
    // nor is an exit alone.
    const struct {
        const char* what;
        bool shutdown, exit;
        int status;
    } cases[] = {
        {"shutdown then exit", true, true, 0},
        {"exit without shutdown", false, true, 1},
        {"shutdown, then the input ends", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LspClient client;
        ASSERT_FALSE(client.Initialize().is_null());
        if (c.shutdown) {
            // Request gives the whole answer, not its result, so the pattern can tell a null
            // result from an error.
            EXPECT_TRUE(Matches(client.Request("shutdown", nullptr), {{"result", nullptr}}));
        }
        // exit is a notification and gets no answer; the process status is all there is to check.
        // In the row without it, closing the input is what ends the server.
        if (c.exit) client.Notify("exit", nullptr);
        EXPECT_EQ(client.CloseAndWait(), c.status);
        EXPECT_FALSE(client.StrayOutput());
    }
}

// A copy of the shipped folder, with a server whose client offers the encodings given.
struct Folder {
    // Declared before the client and so destroyed after it: the folder is still there while the
    // client is torn down.
    TempDir dir;
    LspClient client;
    json init;
    // With no argument the list of encodings is empty, and the protocol's default, UTF-16, holds.
    // The tests that count columns on a plain Folder rely on this.
    explicit Folder(const json& encodings = json::array()) {
        CopyAssets(dir.path());
        init = client.Initialize({{"general", {{"positionEncodings", encodings}}}});
    }
    // Uris are compared as text in the answers, so requests and expectations both take them from
    // here.
    std::string Uri(const std::string& inFolder) const { return FileUri(dir / inFolder); }
    // Opening is a notification without an answer. A test that needs the text to have been checked
    // waits for the diagnostics of the same version.
    void Open(const std::string& inFolder, const std::string& text, int version = 1) {
        client.Notify("textDocument/didOpen", {{"textDocument", {{"uri", Uri(inFolder)}, {"languageId", "stage"},
                                                                 {"version", version}, {"text", text}}}});
    }
    json At(const char* method, const std::string& inFolder, int line, int character) {
        // Gives the result alone. An answer with an error has no such member, and reading it then
        // yields null, so here a refusal looks the same as a null result.
        return client.Request(method, {{"textDocument", {{"uri", Uri(inFolder)}}},
                                       {"position", {{"line", line}, {"character", character}}}})["result"];
    }
};

const char* kWalk = "Scripts/scr_walk.txt";
const char* kIdle = "Scripts/scr_idle.txt";

// Lines and characters count from zero and the end is exclusive: Range(0, 1, 0, 2) is the second
// character of the first line.
json Range(int l0, int c0, int l1, int c1) {
    return {{"start", {{"line", l0}, {"character", c0}}}, {"end", {{"line", l1}, {"character", c1}}}};
}

TEST(Protocol, DiagnosticsLandWhereTheCheckerMeansInBothEncodings) {
    const std::string rest = ReadFile(SourcePath(std::string("assets/") + kIdle));
    // The third row is where the encodings part. The first finding is on the é itself, not on the
    // O further along: é is one UTF-16 unit but two UTF-8 bytes, so the range ends at 1 or at 2.
    // In the row before it the same characters are a line higher and shift nothing.
    const struct {
        const char* what;
        // Literals are broken after a hex escape where a digit follows: written together, \x80 and
        // the 1 after it would be read as one longer escape.
        std::string firstLines;   // put before the shipped idle script
        const char* code;         // the finding looked for
        json utf16, utf8;         // its range
    } cases[] = {
        {"plain", "1O2,1\n", "letter-in-code", Range(0, 1, 0, 2), Range(0, 1, 0, 2)},
        {"after a line with é and an emoji", "102,1 é \xF0\x9F\x98\x80\n1O2,1\n", "letter-in-code", Range(1, 1, 1, 2), Range(1, 1, 1, 2)},
        {"after é and an emoji on the line", "é\xF0\x9F\x98\x80" "1O2,1\n", "letter-in-code", Range(0, 0, 0, 1), Range(0, 0, 0, 2)},
        {"CR LF", "105,0\r\n1O2,1\r\n", "letter-in-code", Range(1, 1, 1, 2), Range(1, 1, 1, 2)},
        {"a lone CR: one line to the checker, two to the editor", "105,0\r" + std::string(140, 'x') + "\n",
         "line-too-long", Range(1, 121, 1, 122), Range(1, 121, 1, 122)},
        {"a lone CR with é before it", "105,0 é\r" + std::string(140, 'x') + "\n",
         "line-too-long", Range(1, 118, 1, 119), Range(1, 118, 1, 119)},
        {"a tab in the code", "1\t2,1\n", "tab-in-code", Range(0, 1, 0, 2), Range(0, 1, 0, 2)},
    };
    // The encoding is settled once, in the answer to initialize, so each needs a server of its
    // own. A client that offers both, UTF-8 first, is to get UTF-8.
    for (const bool utf8 : {false, true}) {
        Folder f(utf8 ? json::array({"utf-8", "utf-16"}) : json::array({"utf-16"}));
        EXPECT_EQ(f.init["capabilities"]["positionEncoding"], utf8 ? "utf-8" : "utf-16");
        int version = 1;
        f.Open(kIdle, rest, version);
        ASSERT_FALSE(f.client.Diagnostics(f.Uri(kIdle), version).is_null());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (utf8 ? " (utf-8)" : " (utf-16)"));
            // The version rises with each change so that the wait below can tell this row's
            // diagnostics from those of the row before.
            ++version;
            // A change without a range replaces the whole text, so no row builds on the one
            // before.
            f.client.Notify("textDocument/didChange", {{"textDocument", {{"uri", f.Uri(kIdle)}, {"version", version}}},
                                                       {"contentChanges", json::array({{{"text", c.firstLines + rest}}})}});
            json d = f.client.Diagnostics(f.Uri(kIdle), version);
            ASSERT_FALSE(d.is_null());
            json first;
            for (const json& g : d["params"]["diagnostics"]) {
                // The first finding with the code is kept, as a row may bring others, with other
                // codes or further along.
                if (first.is_null() && g["code"] == c.code) first = g;
            }
            ASSERT_FALSE(first.is_null()) << d.dump();
            EXPECT_EQ(first["range"], utf8 ? c.utf8 : c.utf16) << first.dump();
            EXPECT_EQ(first["source"], "stage-check");
        }
    }
}

TEST(Protocol, ABomIsMarkedAtTheFilesStart) {
    Folder f;
    // The mark is three bytes in the file but one UTF-16 unit, which is why the expected range
    // ends at character 1.
    f.Open(kIdle, "\xEF\xBB\xBF" + ReadFile(SourcePath(std::string("assets/") + kIdle)));
    json d = f.client.Diagnostics(f.Uri(kIdle), 1);
    ASSERT_FALSE(d.is_null());
    // Stops the test before the first element of an empty list is read.
    ASSERT_FALSE(d["params"]["diagnostics"].empty());
    EXPECT_TRUE(Matches(d["params"]["diagnostics"][0], {{"code", "bom"}, {"range", Range(0, 0, 0, 1)}}));
}

TEST(Protocol, IncrementalChangesMendAndBreakTheBuffer) {
    Folder f;
    const std::string text = ReadFile(SourcePath(std::string("assets/") + kWalk));
    f.Open(kWalk, text);
    json d = f.client.Diagnostics(f.Uri(kWalk), 1);
    ASSERT_FALSE(d.is_null());
    // With nothing found at the start, what turns up in version 2 comes from the edit.
    EXPECT_EQ(d["params"]["diagnostics"], json::array()) << "the shipped walk is clean";
    // 105,2 becomes 1O5,2: an O typed for the zero.
    f.client.Notify("textDocument/didChange", {{"textDocument", {{"uri", f.Uri(kWalk)}, {"version", 2}}},
                                               {"contentChanges", json::array({{{"range", Range(0, 1, 0, 2)}, {"text", "O"}}})}});
    d = f.client.Diagnostics(f.Uri(kWalk), 2);
    ASSERT_FALSE(d.is_null());
    json diag;
    for (const json& g : d["params"]["diagnostics"]) {
        if (g["code"] == "letter-in-code") diag = g;
    }
    // If no finding had the code, diag is still null and fails the match, as null is not an
    // object.
    EXPECT_TRUE(Matches(diag, {{"code", "letter-in-code"}, {"severity", 1}, {"range", Range(0, 1, 0, 2)}})) << diag.dump();

    // The quick fix is the checker's mend, and applied it leaves the buffer clean.
    json actions = f.client.Request("textDocument/codeAction", {{"textDocument", {{"uri", f.Uri(kWalk)}}},
                                                               {"range", Range(0, 0, 0, 0)},
                                                               {"context", {{"diagnostics", json::array({diag})}}}})["result"];
    // The range asked about is empty and at the start of the line, while the finding is at
    // characters 1 to 2: a fix is offered for the cursor's line, not just for a range that touches
    // the finding.
    ASSERT_EQ(actions.size(), 1u) << actions.dump();
    EXPECT_EQ(actions[0]["title"], "replace 'O' with '0'");
    json edit = actions[0]["edit"]["changes"][f.Uri(kWalk)][0];
    EXPECT_TRUE(Matches(edit, {{"range", Range(0, 1, 0, 2)}, {"newText", "0"}}));
    // The edit goes back as it came, range and text, as an incremental change. It must fit the
    // server's own buffer of version 2, or the text would not come out clean.
    f.client.Notify("textDocument/didChange", {{"textDocument", {{"uri", f.Uri(kWalk)}, {"version", 3}}},
                                               {"contentChanges", json::array({{{"range", edit["range"]}, {"text", edit["newText"]}}})}});
    d = f.client.Diagnostics(f.Uri(kWalk), 3);
    ASSERT_FALSE(d.is_null());
    EXPECT_EQ(d["params"]["diagnostics"], json::array());
}

TEST(Protocol, HoverDefinitionAndCompletionSpeakOfTheStep) {
    Folder f;
    const std::string walk = ReadFile(SourcePath(std::string("assets/") + kWalk));
    f.Open(kWalk, walk);
    ASSERT_FALSE(f.client.Diagnostics(f.Uri(kWalk), 1).is_null());
    const std::vector<std::string> lines = SplitLines(walk);
    int frameLine = -1, jumpLine = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first 102 line is kept, but the last 115 line, as the next test of the loop has no
        // such guard.
        if (frameLine < 0 && lines[i].rfind("102,", 0) == 0) frameLine = static_cast<int>(i);
        if (lines[i].rfind("115,", 0) == 0) jumpLine = static_cast<int>(i);
    }
    ASSERT_GE(frameLine, 0);
    ASSERT_GE(jumpLine, 0);
    // The value begins after the four characters of "102,", and stoi stops at the first character
    // that is no digit, so a note behind the number does no harm.
    const int frame = std::stoi(lines[static_cast<size_t>(frameLine)].substr(4));
    const int landing = std::stoi(lines[static_cast<size_t>(jumpLine)].substr(4)) + 1;

    // The value starts at character 4, so 5 is inside or just behind it. The definition requests
    // below use the same place.
    const std::string hover = f.At("textDocument/hover", kWalk, frameLine, 5)["contents"]["value"];
    EXPECT_NE(hover.find("register 2 frame"), std::string::npos) << hover;
    EXPECT_NE(hover.find("sets frame to " + std::to_string(frame)), std::string::npos) << hover;
    const std::string frameFile = FramePath(frame);
    EXPECT_NE(hover.find(std::string(frameFile) + ", loads"), std::string::npos) << hover;

    // The same request leads to two kinds of place: a frame's value to the picture file, a jump's
    // value to a line in the script itself.
    json def = f.At("textDocument/definition", kWalk, frameLine, 5);
    EXPECT_EQ(def["uri"], f.Uri(frameFile));
    def = f.At("textDocument/definition", kWalk, jumpLine, 5);
    EXPECT_EQ(def["uri"], f.Uri(kWalk));
    EXPECT_EQ(def["range"]["start"]["line"], landing) << "the line of step " << landing;

    // The column decides what is offered: at 0 the codes, at 4, behind the comma, the values for
    // this line's code, here the frames.
    json codes = f.At("textDocument/completion", kWalk, frameLine, 0)["items"];
    bool setFrame = false, addPosX = false;
    for (const json& i : codes) {
        setFrame = setFrame || (i["label"] == "102" && i["detail"] == "set frame");
        addPosX = addPosX || (i["label"] == "211" && i["detail"] == "add posX");
    }
    EXPECT_TRUE(setFrame && addPosX) << codes.size();
    json frames = f.At("textDocument/completion", kWalk, frameLine, 4)["items"];
    // The count must hold before element 26 is read. Frames are numbered from 1, so the last, 27,
    // is at index 26; a change in the number of frames has to be made here too.
    ASSERT_EQ(frames.size(), 27u);
    EXPECT_TRUE(Matches(frames[0], {{"label", "1"}, {"detail", FramePath(1)}}));
    EXPECT_TRUE(Matches(frames[26], {{"label", "27"}, {"detail", FramePath(27)}}));
}

TEST(Protocol, AFrameChangingOnDiskIsCheckedAgain) {
    Folder f;
    f.Open(kWalk, ReadFile(SourcePath(std::string("assets/") + kWalk)));
    ASSERT_FALSE(f.client.Diagnostics(f.Uri(kWalk), 1).is_null());
    const std::string frame = "Data/hk02_01.tga";
    // Kept so that the picture can be put back byte for byte. The damage is done to the copy in
    // the temporary folder, not to the shipped file.
    const std::string good = ReadFile(f.dir / frame);
    ASSERT_TRUE(WriteFile(f.dir / frame, std::string("not a picture")));
    // Type 2 is the protocol's "changed".
    f.client.Notify("workspace/didChangeWatchedFiles", {{"changes", json::array({{{"uri", f.Uri(frame)}, {"type", 2}}})}});
    json d = f.client.WaitFor([&](const json& m) {
        // The method is looked at first, so that the params of an answer, which has none, are not
        // read.
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == f.Uri(frame) &&
               !m["params"]["diagnostics"].empty();
    });
    ASSERT_FALSE(d.is_null());
    EXPECT_EQ(d["params"]["diagnostics"][0]["code"], "frame-refused") << d.dump();
    // The walk's first line that draws the frame shows it too, pointing at the file.
    const std::vector<std::string> lines = SplitLines(ReadFile(f.dir / kWalk));
    int uses = -1;
    for (size_t i = 0; i < lines.size() && uses < 0; ++i) {
        // The digit check keeps a longer number from passing for the slot: for slot 1, "102,1"
        // counts and "102,10" does not. When the line ends right behind the number, the character
        // read is the string's closing null, which is no digit.
        if (lines[i].rfind("102," + std::to_string(FrameSlot(frame)), 0) == 0 &&
            !std::isdigit(static_cast<unsigned char>(lines[i][4 + std::to_string(FrameSlot(frame)).size()])))
            uses = static_cast<int>(i);
    }
    ASSERT_GE(uses, 0);
    auto pointsAtFrame = [&](const json& g) {
        if (g["severity"] != 1 || g["range"]["start"]["line"] != uses) return false;
        // relatedInformation is optional in the protocol; a finding without it is taken as having
        // an empty list.
        for (const json& r : g.value("relatedInformation", json::array())) {
            if (r["location"]["uri"] == f.Uri(frame)) return true;
        }
        return false;
    };
    // Diagnostics of the walk that lack the finding are passed by, so it may come in a later round
    // than the frame's own.
    json shown = f.client.WaitFor([&](const json& m) {
        if (m.value("method", "") != "textDocument/publishDiagnostics" || m["params"]["uri"] != f.Uri(kWalk)) return false;
        return std::any_of(m["params"]["diagnostics"].begin(), m["params"]["diagnostics"].end(), pointsAtFrame);
    });
    ASSERT_FALSE(shown.is_null()) << "no error on the walk's line " << uses << " pointing at " << frame;
    // Put back without telling the server: its own watch sees it.
    ASSERT_TRUE(WriteFile(f.dir / frame, good));
    // No emptiness is asked for in the wait: the next diagnostics of the frame are the ones
    // judged, whatever they hold.
    d = f.client.WaitFor([&](const json& m) {
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == f.Uri(frame);
    });
    ASSERT_FALSE(d.is_null());
    EXPECT_EQ(d["params"]["diagnostics"], json::array());
}

TEST(Protocol, ANewerChangeWinsOverAStaleCheck) {
    Folder f;
    const std::string walk = ReadFile(SourcePath(std::string("assets/") + kWalk));
    std::string burst;
    // The messages are framed by hand, not sent with Notify, so that all of them can go out in a
    // single write.
    auto message = [](const json& m) { return Framed(m.dump()); };
    burst += message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                      {"params", {{"textDocument", {{"uri", f.Uri(kWalk)}, {"languageId", "stage"}, {"version", 1}, {"text", walk}}}}}});
    // Thirty changes in one write, alternately broken and mended; the last one broken.
    const int last = 31;
    for (int v = 2; v <= last; ++v) {
        // Odd versions write the letter O and even ones the digit, one character over one, so the
        // same range is right each time. Version 2 puts a 0 where one already is; version 31
        // leaves the O.
        burst += message({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                          {"params", {{"textDocument", {{"uri", f.Uri(kWalk)}, {"version", v}}},
                                      {"contentChanges", json::array({{{"range", Range(0, 1, 0, 2)}, {"text", v % 2 ? "O" : "0"}}})}}}});
    }
    f.client.WriteRaw(burst);
    int64_t seen = 0;
    int published = 0;
    for (;;) {
        json d = f.client.Diagnostics(f.Uri(kWalk));
        ASSERT_FALSE(d.is_null());
        const int64_t v = d["params"]["version"];
        // Strictly greater, so a version published twice fails as well. Gaps are allowed: a check
        // overtaken by a newer change need not be published.
        EXPECT_GT(v, seen) << "diagnostics of an older version after a newer one";
        seen = v;
        ++published;
        // The last version has to come, whatever was left out before it; the loop ends here or
        // when the wait gives nothing.
        if (v == last) {
            bool letter = false;
            for (const json& g : d["params"]["diagnostics"]) letter = letter || g["code"] == "letter-in-code";
            EXPECT_TRUE(letter) << d.dump();
            break;
        }
    }
    EXPECT_LE(published, last);
}

TEST(Protocol, ATenMegabyteBufferIsAnsweredWhileAHoverWaits) {
    Folder f;
    f.Open(kWalk, ReadFile(SourcePath(std::string("assets/") + kWalk)));
    ASSERT_FALSE(f.client.Diagnostics(f.Uri(kWalk), 1).is_null());
    // Pairs of whole lines are added until the text is at least 10485760 bytes, so it does not end
    // inside a line.
    std::string big;
    while (big.size() < (10u << 20)) big += "102,1 frame 1\n101,6 wait six ticks, and a long note to fill the line\n";
    // Not waited for: the hover on the other document goes out while the server still has this
    // text to deal with.
    f.Open(kIdle, big);
    json hover = f.At("textDocument/hover", kWalk, 0, 0);
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find("speedX"), std::string::npos);
    json d = f.client.Diagnostics(f.Uri(kIdle), 1, 30000);
    ASSERT_FALSE(d.is_null());
    bool tooMany = false;
    for (const json& g : d["params"]["diagnostics"]) tooMany = tooMany || g["code"] == "too-many-lines";
    EXPECT_TRUE(tooMany);
    EXPECT_FALSE(f.client.StrayOutput());
}

// Each mend the checker knows, offered as a quick fix and applied as the client applies it,
// leaves the line as the writer meant it, and the finding goes.
TEST(Protocol, EachQuickFixMendsItsLine) {
    // One edit has to do the whole mend, as just the first is applied: both tabs of the fifth row
    // go at once. The row with a note shows that the text behind the value is left alone.
    const struct {
        const char* broken;
        const char* code;
        const char* mended;
    } cases[] = {
        {"1O2,1", "letter-in-code", "102,1"},
        {"1l5,1", "letter-in-code", "115,1"},
        {"1\t02,1", "tab-in-code", "102,1"},
        {"102 ,1", "space-before-comma", "102,1"},
        {"102,\t\t1", "tab-after-comma", "102,1"},
        {"102, 1 frame one", "space-after-comma", "102,1 frame one"},
        {"102\xEF\xBC\x8C" "1", "wide-comma", "102,1"},
        {"102,\xC2\xA0" "1", "no-break-space", "102,1"},
    };
    // No encodings are offered, so the edits come in UTF-16 columns, which is what ApplyChange is
    // told below.
    Folder f;
    const std::string rest = ReadFile(SourcePath(std::string("assets/") + kIdle));
    int version = 1;
    f.Open(kIdle, rest, version);
    ASSERT_FALSE(f.client.Diagnostics(f.Uri(kIdle), version).is_null());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        std::string text = std::string(c.broken) + "\n" + rest;
        ++version;
        f.client.Notify("textDocument/didChange", {{"textDocument", {{"uri", f.Uri(kIdle)}, {"version", version}}},
                                                   {"contentChanges", json::array({{{"text", text}}})}});
        json d = f.client.Diagnostics(f.Uri(kIdle), version);
        ASSERT_FALSE(d.is_null());
        // The context is empty here, unlike in the test of incremental changes: the server must
        // offer its fixes from its own findings and not from those the client sends along.
        json actions = f.client.Request("textDocument/codeAction", {{"textDocument", {{"uri", f.Uri(kIdle)}}},
                                                                   {"range", Range(0, 0, 0, 0)},
                                                                   {"context", {{"diagnostics", json::array()}}}})["result"];
        json action;
        for (const json& a : actions) {
            // Each action names the finding it mends. The one for this row's code is picked by
            // that, as the line may be offered others.
            if (a["diagnostics"][0]["code"] == c.code) action = a;
        }
        ASSERT_FALSE(action.is_null()) << actions.dump();
        const json edit = action["edit"]["changes"][f.Uri(kIdle)][0];
        // The edit is applied to the test's own text and the whole result sent as the next
        // version, so a wrong range shows in the comparison before the server sees it.
        ApplyChange(text, {edit["range"]["start"]["line"], edit["range"]["start"]["character"]},
                    {edit["range"]["end"]["line"], edit["range"]["end"]["character"]}, edit["newText"], Encoding::Utf16);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.mended);
        ++version;
        f.client.Notify("textDocument/didChange", {{"textDocument", {{"uri", f.Uri(kIdle)}, {"version", version}}},
                                                   {"contentChanges", json::array({{{"text", text}}})}});
        d = f.client.Diagnostics(f.Uri(kIdle), version);
        ASSERT_FALSE(d.is_null());
        // Any finding on the first line fails, not just the one mended, so a fix may not trade one
        // fault for another. Findings in the script below it are not looked at.
        for (const json& g : d["params"]["diagnostics"]) EXPECT_NE(g["range"]["start"]["line"], 0) << g.dump();
    }
}

// The code lens on the shipped scripts and the demo timeline: a lens over every line, the walk's
// first line at the tick the recorder's trace first shows a character in the walk script; a line
// after the idle script's last jump is not reached.
TEST(Protocol, TheCodeLensGivesEachLinesFirstTick) {
    TempDir dir;
    CopyAssets(dir.path());
    const std::string timeline = SourcePath("tools/demo/demo_keys.txt");
    LspClient client;
    // The handshake is made by hand, since the timeline goes in initializationOptions, beside the
    // capabilities.
    ASSERT_FALSE(client.Request("initialize", {{"capabilities", json::object()},
                                               {"initializationOptions", {{"timeline", timeline}}}}).is_null());
    const std::string walk = ReadFile(dir / kWalk);
    const std::string idle = "105,0\n106,0\n102,1\n101,6\n115,1\n102,2\n";
    for (const auto& [name, text] : {std::pair<const char*, std::string>{kWalk, walk}, {kIdle, idle}}) {
        client.Notify("textDocument/didOpen", {{"textDocument", {{"uri", FileUri(dir / name)}, {"languageId", "stage"},
                                                                 {"version", 1}, {"text", text}}}});
    }
    const json walkLenses = client.Request("textDocument/codeLens", {{"textDocument", {{"uri", FileUri(dir / kWalk)}}}})["result"];
    ASSERT_EQ(walkLenses.size(), SplitLines(walk).size()) << walkLenses.dump();

    // The trace of the same run: the first tick a character runs the walk script.
    ASSERT_EQ(RunCommand(BuildPath("stage-record") + " --dir '" + dir.path() + "' --ticks 200 --keys '" + timeline +
                         "' --trace '" + (dir / "trace.csv") + "' >/dev/null 2>&1"), 0);
    const std::vector<TraceRow> rows = ReadTrace(dir / "trace.csv");
    int walking = 0;
    for (const TraceRow& r : rows) {
        // Zero stands for "not found yet", which works because ticks count from 1. The first row
        // of any character in script 2, the walk, is kept.
        if (walking == 0 && r.r[reg::script] == 2) walking = r.tick;
    }
    ASSERT_GT(walking, 0);
    // Just the walk is held against the recorder: its buffer is the file on disk, which the
    // recorder reads, while the idle text above is in the buffer alone.
    EXPECT_EQ(walkLenses[0]["command"]["title"], "tick " + std::to_string(walking)) << walkLenses[0].dump();
    EXPECT_EQ(walkLenses[0]["range"]["start"]["line"], 0);

    const json idleLenses = client.Request("textDocument/codeLens", {{"textDocument", {{"uri", FileUri(dir / kIdle)}}}})["result"];
    ASSERT_EQ(idleLenses.size(), 6u) << idleLenses.dump();
    EXPECT_EQ(idleLenses[0]["command"]["title"], "tick 1");
    EXPECT_EQ(idleLenses[5]["command"]["title"], "not reached");
    EXPECT_EQ(idleLenses[5]["range"]["start"]["line"], 5);
}

}  // namespace
