// The framing and the dispatcher on bytes in memory: a table of streams with the bodies and
// skips each must give, and a table of messages with the answers the protocol asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lsp/jsonrpc.h"

namespace {

using nlohmann::json;

// A stream read a few bytes at a time, so that every split of a header is met.
std::vector<std::string> Frames(const std::string& stream, size_t maxBody = rpc::kMaxBody, size_t chunk = 3) {
    // The callback captures this offset by reference, so each read goes on where the last one
    // stopped.
    size_t at = 0;
    rpc::FrameReader reader([&](char* out, size_t max) {
        // Copies no more than the reader asks for, the chunk allows or the stream still holds.
        // Once the stream is used up this gives 0, which tells the reader that the input has
        // ended. With room for 3 bytes a time, the 11 bytes of "Content-Len" arrive as 3, 3, 3, 2
        // and then 0.
        size_t n = std::min({max, chunk, stream.size() - at});
        std::copy(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n), out);
        at += n;
        return n;
    }, maxBody);
    std::vector<std::string> got;
    // The bound turns a reader that never gives End into a failed test instead of a hang. No
    // stream here needs anywhere near 100 frames.
    for (int guard = 0; guard < 100; ++guard) {
        rpc::Frame f = reader.Next();
        if (f.kind == rpc::Frame::End) {
            // An end between messages adds no entry, so an empty stream gives an empty list; an
            // end inside a header or body shows up as an "end: " entry.
            if (!f.problem.empty()) got.push_back("end: " + f.problem);
            return got;
        }
        got.push_back(f.kind == rpc::Frame::Body ? f.body : "skip: " + f.problem);
    }
    ADD_FAILURE() << "the reader never ends";
    return got;
}

// Frames a body with the code under test's own writer, so the rows that need an odd or wrong
// header spell it out by hand.
std::string Msg(const std::string& body) { return rpc::Framed(body); }

TEST(Framing, EachStreamGivesItsBodiesAndSkips) {
    // Both bodies are 7 bytes long, which the handwritten lengths rely on. A length of 5 cuts a
    // after {"a": and leaves 1} to run into the header of b; the row still wants b, so the reader
    // has to find a header that does not begin its line.
    const std::string a = "{\"a\":1}", b = "{\"b\":2}";
    const struct {
        const char* what;
        std::string stream;
        std::vector<std::string> want;
    } cases[] = {
        {"two messages", Msg(a) + Msg(b), {a, b}},
        {"LF-only header lines", "Content-Length: 7\n\n" + a + Msg(b), {a, b}},
        {"another header and other letter case", "content-length: 7\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + a, {a}},
        {"blank lines between messages", "\r\n" + Msg(a) + "\r\n\r\n" + Msg(b), {a, b}},
        {"no Content-Length", "Content-Type: x\r\n\r\n" + a + Msg(b), {"skip: a header without Content-Length", b}},
        {"a header line that is not a header", "hello world\r\n\r\n" + Msg(b), {"skip: a malformed header line", b}},
        {"a body with no header", a + Msg(b), {"skip: a malformed header line", b}},
        {"a length that is not a number", "Content-Length: 7x\r\n\r\n" + a + Msg(b), {"skip: a Content-Length that is not a number", b}},
        {"a negative length", "Content-Length: -7\r\n\r\n" + a + Msg(b), {"skip: a Content-Length that is not a number", b}},
        {"a length of 2 GB, never read", "Content-Length: 2147483648\r\n\r\n" + a + Msg(b),
         {"skip: a message of  2147483648 bytes, past the limit of 67108864", b}},
        {"a length past any size", "Content-Length: 99999999999999999999999\r\n\r\n" + Msg(b),
         {"skip: a message of  99999999999999999999999 bytes, past the limit of 67108864", b}},
        {"a length too short: the rest is passed by", "Content-Length: 5\r\n\r\n" + a + Msg(b),
         {"{\"a\":", "skip: a malformed header line", b}},
        {"a length too long: the input ends inside", "Content-Length: 99\r\n\r\n" + a, {"end: the input ends inside a message"}},
        {"the input ends inside a header", "Content-Len", {"end: the input ends inside a header"}},
        {"a header line past 4096 bytes", std::string(5000, 'x') + Msg(b), {"skip: a header line longer than 4096 bytes", b}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Frames(c.stream), c.want);
        // The second pass offers up to 65536 bytes a read, more than any stream in the table, so
        // header, body and following message can arrive together. Both passes must agree: the
        // result may not depend on where reads split.
        EXPECT_EQ(Frames(c.stream, rpc::kMaxBody, 1 << 16), c.want) << "read whole";
    }
}

TEST(Framing, JunkPastTheLimitIsPassedByNotKept) {
    // 3 MB of junk before a message: the reader keeps no more than a chunk or two of it.
    const std::string junk(3 << 20, 'x');
    // The declared 4000000 bytes exceed the limit of 1048576 given here, so the body is refused.
    // Only 3145728 bytes of junk follow, fewer than declared, so a reader that skipped by count
    // would swallow the good message as well. Getting "{}" back shows that it looks for the next
    // header instead.
    std::vector<std::string> got = Frames("Content-Length: 4000000\r\n\r\n" + junk + Msg("{}"), 1 << 20, 1 << 16);
    // Must stop the test on a mismatch, since the next line indexes the second entry.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "{}");
}

// A dispatcher wired to two lists, one for what it sends and one for what it logs, with a few
// small handlers to provoke each kind of answer. The lists are declared before the dispatcher so
// that they exist before it and outlive it. The callbacks hold this object's address, so an
// Exchange must not be copied or moved.
struct Exchange {
    std::vector<json> sent;   // the answers
    std::vector<std::string> log;
    rpc::Dispatcher d;
    Exchange()
        : d([this](const json& m) { sent.push_back(m); }, [this](const std::string& l) { log.push_back(l); }) {
        d.OnRequest("initialize", [](const json&) { return json{{"capabilities", json::object()}}; });
        d.OnRequest("echo", [](const json& p) { return p; });
        // With no "x" in the params, at() throws the JSON library's own exception, not an
        // rpc::Error; the table expects that to reach the client as code -32602.
        d.OnRequest("needs", [](const json& p) { return p.at("x").get<int>(); });
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as void.
        d.OnRequest("fails", [](const json&) -> json { throw rpc::Error(rpc::kRequestCancelled, "cancelled"); });
        d.OnNotification("note", [this](const json&) { log.push_back("note"); });
    }
};

// Opens most exchanges, and also serves as the repeated message of the "initialize twice" row,
// which is why that row wants id 1.
const std::string kInit = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";

TEST(Dispatch, EachMessageGetsTheProtocolsAnswer) {
    const struct {
        const char* what;
        bool initialize;
        std::string body;
        // Nested braces become JSON objects here because every element is a pair that starts with
        // a string; otherwise the library would build an array.
        json want;   // the answer, or null for none
    } cases[] = {
        {"not JSON", false, "{\"jsonrpc\":", {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32700}, {"message", "the message is not JSON"}}}}},
        {"not an object", true, "[1,2]", {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "a message is a JSON object"}}}}},
        {"a number", true, "42", {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "a message is a JSON object"}}}}},
        {"no jsonrpc member", true, R"({"id":3,"method":"echo"})", {{"jsonrpc", "2.0"}, {"id", 3}, {"error", {{"code", -32600}, {"message", "the message lacks \"jsonrpc\": \"2.0\""}}}}},
        {"an id that is an object", true, R"({"jsonrpc":"2.0","id":{},"method":"echo"})", {{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", -32600}, {"message", "a request's id is a number or a string"}}}}},
        {"a method that is a number", true, R"({"jsonrpc":"2.0","id":"x","method":7})", {{"jsonrpc", "2.0"}, {"id", "x"}, {"error", {{"code", -32600}, {"message", "the method is not a string"}}}}},
        {"before initialize", false, R"({"jsonrpc":"2.0","id":2,"method":"echo","params":{}})", {{"jsonrpc", "2.0"}, {"id", 2}, {"error", {{"code", -32002}, {"message", "the server is not initialized yet"}}}}},
        {"a notification before initialize", false, R"({"jsonrpc":"2.0","method":"note"})", nullptr},
        {"unknown method", true, R"({"jsonrpc":"2.0","id":2,"method":"nope"})", {{"jsonrpc", "2.0"}, {"id", 2}, {"error", {{"code", -32601}, {"message", "no such method: nope"}}}}},
        {"unknown notification", true, R"({"jsonrpc":"2.0","method":"nope"})", nullptr},
        {"a string id", true, R"({"jsonrpc":"2.0","id":"a","method":"echo","params":{"k":1}})", {{"jsonrpc", "2.0"}, {"id", "a"}, {"result", {{"k", 1}}}}},
        {"params missing a member", true, R"({"jsonrpc":"2.0","id":5,"method":"needs","params":{}})", nullptr},
        {"a handler's own error", true, R"({"jsonrpc":"2.0","id":6,"method":"fails"})", {{"jsonrpc", "2.0"}, {"id", 6}, {"error", {{"code", -32800}, {"message", "cancelled"}}}}},
        {"initialize twice", true, kInit, {{"jsonrpc", "2.0"}, {"id", 1}, {"error", {{"code", -32600}, {"message", "the server is initialized already"}}}}},
        {"the client's answer to a request of ours", true, R"({"jsonrpc":"2.0","id":"stage-watch","result":null})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exchange e;
        if (c.initialize) e.d.Handle(kInit);
        // Drops the answer to initialize, so that the counts below cover only the message under
        // test.
        e.sent.clear();
        e.d.Handle(c.body);
        // This row has a null want although an answer is due, so it must be handled before the
        // null check below. Only the code is compared; the wording of the message is left open.
        if (std::string(c.what) == "params missing a member") {
            ASSERT_EQ(e.sent.size(), 1u);
            EXPECT_EQ(e.sent[0]["error"]["code"], -32602);
            continue;
        }
        // Silence is the expected result for notifications, even unknown or early ones, and for
        // the client's answers. The dump of the first answer is evaluated only on failure, when
        // the list is not empty.
        if (c.want.is_null()) {
            EXPECT_TRUE(e.sent.empty()) << e.sent[0].dump();
        } else {
            ASSERT_EQ(e.sent.size(), 1u);
            EXPECT_EQ(e.sent[0], c.want);
        }
    }
}

TEST(Dispatch, ShutdownThenExitIsZeroExitAloneIsOne) {
    {
        Exchange e;
        e.d.Handle(kInit);
        e.d.Handle(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
        // The extra parentheses keep the macro from splitting the braces at their commas. The
        // result member has to be present and null, not left out.
        EXPECT_EQ(e.sent.back(), (json{{"jsonrpc", "2.0"}, {"id", 2}, {"result", nullptr}}));
        e.d.Handle(R"({"jsonrpc":"2.0","id":3,"method":"echo"})");
        // Shutdown refuses further requests but does not end the server: Exited turns true only
        // with the exit notification below.
        EXPECT_EQ(e.sent.back()["error"]["code"], -32600) << "a request after shutdown";
        EXPECT_FALSE(e.d.Exited());
        e.d.Handle(R"({"jsonrpc":"2.0","method":"exit"})");
        EXPECT_TRUE(e.d.Exited());
        EXPECT_EQ(e.d.ExitCode(), 0);
    }
    {
        Exchange e;
        e.d.Handle(kInit);
        // Without a shutdown first, the same notification has to give exit code 1.
        e.d.Handle(R"({"jsonrpc":"2.0","method":"exit"})");
        EXPECT_TRUE(e.d.Exited());
        EXPECT_EQ(e.d.ExitCode(), 1);
    }
    {
        Exchange e;   // exit before initialize ends the server too
        e.d.Handle(R"({"jsonrpc":"2.0","method":"exit"})");
        EXPECT_TRUE(e.d.Exited());
        EXPECT_EQ(e.d.ExitCode(), 1);
    }
}

TEST(Dispatch, BytesThatAreNotUtf8AreSentReplaced) {
    // The literal is split because b is a hex digit and would otherwise join the \xff escape. The
    // library's default dump throws on such a byte; here it must come out as U+FFFD, the bytes EF
    // BF BD.
    const std::string s = rpc::Dump(json{{"text", std::string("a\xff" "b")}});
    EXPECT_EQ(s, "{\"text\":\"a\xEF\xBF\xBD" "b\"}");
}

}  // namespace
