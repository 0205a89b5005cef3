// JSON-RPC over LSP's Content-Length framing: a reader that finds each message's body in a byte
// stream (and finds its way past broken ones), and a dispatcher that answers them by method.
#ifndef STAGE_TOOLS_LSP_JSONRPC_H
#define STAGE_TOOLS_LSP_JSONRPC_H

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace rpc {

using json = nlohmann::json;

// The protocol's error codes.
const int kParseError = -32700;
const int kInvalidRequest = -32600;
const int kMethodNotFound = -32601;
const int kInvalidParams = -32602;
const int kInternalError = -32603;
const int kServerNotInitialized = -32002;
const int kRequestCancelled = -32800;

// The largest body read: a longer message is skipped unread.
const size_t kMaxBody = size_t(64) << 20;

// Reads up to max bytes into buffer; 0 at the end of the input.
using ReadBytes = std::function<size_t(char* buffer, size_t max)>;

struct Frame {
    enum Kind { Body, Skipped, End } kind = End;
    std::string body;      // Body: the message's bytes
    std::string problem;   // Skipped, or End inside a message: what was wrong, for the log
};

// Splits a byte stream into message bodies. A header it cannot read, one without
// Content-Length or with a length past maxBody gives a Skipped frame; the reader then goes on at
// the next "Content-Length:" in the stream.
class FrameReader {
public:
    explicit FrameReader(ReadBytes read, size_t maxBody = kMaxBody) : read_(std::move(read)), max_(maxBody) {}
    Frame Next();

private:
    bool Fill();                     // false at the end of the input
    Frame Lost(size_t resumeAt, std::string problem);
    ReadBytes read_;
    size_t max_;
    std::string buffer_;
    size_t pos_ = 0;
    bool lost_ = false;
    bool ended_ = false;
};

// body with its header: "Content-Length: N\r\n\r\n" then body.
std::string Framed(const std::string& body);

// The error a handler throws to answer with code and message.
struct Error : std::runtime_error {
    int code;
    Error(int c, const std::string& message) : std::runtime_error(message), code(c) {}
};

// Answers messages by method, keeping the protocol's life cycle: nothing but initialize (and
// exit) before initialize, nothing but exit after shutdown. Handlers run on the caller's thread.
class Dispatcher {
public:
    using Send = std::function<void(const json& message)>;
    using Log = std::function<void(const std::string& line)>;
    // Handlers get the message's params to keep: a handler may move from them.
    using RequestHandler = std::function<json(json& params)>;
    using NotificationHandler = std::function<void(json& params)>;

    Dispatcher(Send send, Log log) : send_(std::move(send)), log_(std::move(log)) {}
    void OnRequest(const std::string& method, RequestHandler handler) { requests_[method] = std::move(handler); }
    void OnNotification(const std::string& method, NotificationHandler handler) {
        notifications_[method] = std::move(handler);
    }
    // A request answered later, from any thread, through Respond.
    using DeferredHandler = std::function<void(const json& id, json& params)>;
    void OnDeferredRequest(const std::string& method, DeferredHandler handler) { deferred_[method] = std::move(handler); }
    void Respond(const json& id, const json& result) { Reply(id, result); }

    // One message's body, as the reader gave it.
    void Handle(const std::string& body);
    // A frame the reader skipped: logged.
    void Skipped(const std::string& problem) { log_("skipped: " + problem); }

    bool Initialized() const { return initialized_; }
    bool Exited() const { return exited_; }
    // The exit code the protocol asks for: 0 after shutdown, 1 otherwise.
    int ExitCode() const { return shutdown_ ? 0 : 1; }

private:
    void Reply(const json& id, const json& result);
    void Fail(const json& id, int code, const std::string& message);
    void Request(const json& id, const std::string& method, json& params);
    void Notification(const std::string& method, json& params);

    Send send_;
    Log log_;
    std::map<std::string, RequestHandler> requests_;
    std::map<std::string, NotificationHandler> notifications_;
    std::map<std::string, DeferredHandler> deferred_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

// A message as sent: compact, with any bytes that are not UTF-8 replaced.
std::string Dump(const json& message);

}  // namespace rpc

#endif
