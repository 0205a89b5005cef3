// JSON-RPC over Content-Length framing: the reader's way through a broken stream, and the
// dispatcher's answers for each kind of message the protocol defines.
#include "tools/lsp/jsonrpc.h"

#include <cctype>

namespace rpc {

namespace {

// The search after a broken message looks for exactly this spelling, while a header read in the
// normal way may use any case.
const char kLengthHeader[] = "Content-Length:";
// Without the terminating NUL: 15 bytes.
const size_t kLengthHeaderSize = sizeof kLengthHeader - 1;
// The problem texts in Next spell this number out, so they must change with it.
const size_t kMaxHeaderLine = 4096;
const size_t kChunk = 1 << 16;

// The characters HTTP allows in a header name. The parameter is unsigned because isalnum is
// undefined for negative values other than EOF.
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::string("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string::npos;
}

bool SameName(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A Content-Length value: decimal digits between optional blanks; false when it is not.
bool ParseLength(const std::string& v, size_t& out, bool& tooLarge) {
    // A value that is empty or all blanks has no first character to find and is refused below.
    size_t i = v.find_first_not_of(" \t");
    size_t j = v.find_last_not_of(" \t");
    if (i == std::string::npos) return false;
    out = 0;
    tooLarge = false;
    for (size_t k = i; k <= j; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(v[k]))) return false;
        // Past 2^40 the sum stops growing, so a long run of digits cannot overflow it, while the
        // loop still checks that the rest are digits. When tooLarge is set, out is not the real
        // value.
        if (out > (size_t(1) << 40)) tooLarge = true;
        else out = out * 10 + static_cast<size_t>(v[k] - '0');
    }
    return true;
}

}  // namespace

// Appends up to one chunk. Growing the buffer may move it, so Next keeps offsets and no pointers
// across a call. After read_ has returned 0 it is not called again.
bool FrameReader::Fill() {
    if (ended_) return false;
    const size_t was = buffer_.size();
    buffer_.resize(was + kChunk);
    const size_t n = read_(&buffer_[was], kChunk);
    buffer_.resize(was + n);
    if (n == 0) ended_ = true;
    return n > 0;
}

// Sets up the next call of Next to search from resumeAt. Each caller passes an offset past the
// start of the line it gave up on, so the reader always moves forward.
Frame FrameReader::Lost(size_t resumeAt, std::string problem) {
    pos_ = resumeAt;
    lost_ = true;
    return {Frame::Skipped, "", std::move(problem)};
}

// One call gives one frame: first the search for a header if the last frame was lost, then the
// header lines up to a blank one, then the body. Skipped is no end, so the caller goes on calling
// until End. A clean end of input has an empty problem.
Frame FrameReader::Next() {
    for (;;) {
        // Between messages nothing points into the buffer: drop what was read already.
        if (pos_ > kChunk) {
            // Done before start and at are taken, since it shifts what every offset refers to.
            buffer_.erase(0, pos_);
            pos_ = 0;
        }
        if (lost_) {
            // Past a broken message: on at the next header that gives a length.
            size_t at = buffer_.find(kLengthHeader, pos_);
            if (at == std::string::npos) {
                // A header may be split between two reads, so the last 14 bytes, one short of a
                // full match, are kept and searched again with the next chunk.
                const size_t keep = kLengthHeaderSize - 1;
                if (buffer_.size() - pos_ > keep) pos_ = buffer_.size() - keep;
                if (!Fill()) return {};
                continue;
            }
            pos_ = at;
            lost_ = false;
        }
        size_t start = pos_;
        size_t at = pos_;
        bool haveLength = false, anyHeader = false;
        size_t length = 0;
        bool headersDone = false;
        while (!headersDone) {
            size_t nl = buffer_.find('\n', at);
            if (nl == std::string::npos) {
                // Tested before reading more, so input without a line break cannot grow the buffer
                // without end.
                if (buffer_.size() - at > kMaxHeaderLine) return Lost(at + 1, "a header line longer than 4096 bytes");
                if (!Fill()) {
                    Frame f;
                    // start has moved past blank lines, so an input that ends after those ends
                    // cleanly.
                    if (buffer_.size() > start) f.problem = "the input ends inside a header";
                    pos_ = buffer_.size();
                    return f;
                }
                continue;
            }
            if (nl - at > kMaxHeaderLine) return Lost(at + 1, "a header line longer than 4096 bytes");
            std::string line = buffer_.substr(at, nl - at);
            const size_t lineStart = at;
            at = nl + 1;
            // Lines ending in a bare LF are accepted as well as CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) {
                if (!anyHeader) {  // a blank line between messages
                    pos_ = start = at;
                    continue;
                }
                headersDone = true;
                break;
            }
            const size_t colon = line.find(':');
            // A name must be there and consist of token characters, so a blank before the colon is
            // refused too.
            bool token = colon != std::string::npos && colon > 0;
            for (size_t k = 0; token && k < colon; ++k) token = IsTokenChar(static_cast<unsigned char>(line[k]));
            // A header run into the end of a body cut short is no header of its own.
            if (line.find(kLengthHeader, 1) != std::string::npos) token = false;
            // Resuming one byte into the line lets the search find a length header later in that
            // same line: after {"a":1}Content-Length: 20 the message that follows is still read.
            if (!token) return Lost(lineStart + 1, "a malformed header line");
            anyHeader = true;
            const std::string name = line.substr(0, colon);
            // A repeated Content-Length replaces the earlier value. Other well-formed headers are
            // passed over.
            if (SameName(name, "Content-Length")) {
                bool tooLarge = false;
                if (!ParseLength(line.substr(colon + 1), length, tooLarge))
                    return Lost(at, "a Content-Length that is not a number");
                if (tooLarge || length > max_)
                    return Lost(at, "a message of " + line.substr(colon + 1) + " bytes, past the limit of " +
                                        std::to_string(max_));
                haveLength = true;
            }
        }
        if (!haveLength) return Lost(at, "a header without Content-Length");
        // Reads until the whole body is in the buffer. length is at most max_ here, which bounds
        // how far the buffer grows.
        while (buffer_.size() - at < length) {
            if (!Fill()) {
                pos_ = buffer_.size();
                return {Frame::End, "", "the input ends inside a message"};
            }
        }
        Frame f{Frame::Body, buffer_.substr(at, length), ""};
        // What was read goes at once, and a buffer grown for a large message shrinks back.
        buffer_.erase(0, at + length);
        // The erase moved the rest to the front, so the next message starts at 0.
        pos_ = 0;
        if (buffer_.capacity() > (size_t(4) << 20)) buffer_.shrink_to_fit();
        return f;
    }
}

// The length counts bytes, not characters: "{}" gives 2, and a two-byte UTF-8 letter counts as
// two.
std::string Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// By default dump throws on bytes that are not UTF-8; replacing them lets a message that quotes
// such bytes still go out.
std::string Dump(const json& message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Respond comes through here too, possibly from another thread, and nothing here locks: send_ has
// to cope with that itself.
void Dispatcher::Reply(const json& id, const json& result) {
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void Dispatcher::Fail(const json& id, int code, const std::string& message) {
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// The checks go from the outside in, and each failure ends the message with one answer or a log
// line. Whatever arrives after exit is dropped.
void Dispatcher::Handle(const std::string& body) {
    if (exited_) return;
    // With exceptions off, bad input gives a discarded value instead of a throw.
    json m = json::parse(body, nullptr, false);
    if (m.is_discarded()) {
        log_("a message that is not JSON");
        Fail(nullptr, kParseError, "the message is not JSON");
        return;
    }
    if (!m.is_object()) {
        Fail(nullptr, kInvalidRequest, "a message is a JSON object");
        return;
    }
    const auto id = m.find("id");
    const bool hasId = id != m.end();
    // An id of another type cannot be echoed, so errors about such a message carry null.
    const json idValue = hasId && (id->is_number_integer() || id->is_string()) ? *id : json(nullptr);
    if (m.value("jsonrpc", json()) != "2.0") {
        if (hasId) Fail(idValue, kInvalidRequest, "the message lacks \"jsonrpc\": \"2.0\"");
        else log_("a notification without \"jsonrpc\": \"2.0\"");
        return;
    }
    const auto method = m.find("method");
    if (method == m.end()) {
        if (hasId && (m.contains("result") || m.contains("error"))) return;  // the client answering us
        Fail(idValue, kInvalidRequest, "the message has no method");
        return;
    }
    if (!method->is_string()) {
        Fail(idValue, kInvalidRequest, "the method is not a string");
        return;
    }
    // The params move out of the message: a buffer's text is not copied.
    json params = json::object();
    // Without params a handler gets an empty object, so a missing member shows up as a
    // json::exception from at().
    if (m.contains("params")) params = std::move(m["params"]);
    if (hasId) {
        // An id that is present but null or a fraction is refused here, not taken for a
        // notification.
        if (!id->is_number_integer() && !id->is_string()) {
            Fail(nullptr, kInvalidRequest, "a request's id is a number or a string");
            return;
        }
        Request(*id, *method, params);
    } else {
        Notification(*method, params);
    }
}

// The life cycle is checked before any lookup, shutdown first, so even a second initialize after
// shutdown hears that the server is shutting down.
void Dispatcher::Request(const json& id, const std::string& method, json& params) {
    if (shutdown_) {
        Fail(id, kInvalidRequest, "the server is shutting down");
        return;
    }
    if (method == "initialize" && initialized_) {
        Fail(id, kInvalidRequest, "the server is initialized already");
        return;
    }
    if (!initialized_ && method != "initialize") {
        Fail(id, kServerNotInitialized, "the server is not initialized yet");
        return;
    }
    // Answered here, before the tables, so a handler registered under this name would not run.
    if (method == "shutdown") {
        shutdown_ = true;
        Reply(id, nullptr);
        return;
    }
    const auto later = deferred_.find(method);
    if (later != deferred_.end()) {
        try {
            // The handler answers later through Respond; only a throw is answered here. It must
            // not do both, or the request gets two answers.
            later->second(id, params);
        } catch (const Error& e) {
            Fail(id, e.code, e.what());
        } catch (const std::exception& e) {
            Fail(id, kInvalidParams, std::string("invalid params: ") + e.what());
        }
        return;
    }
    const auto handler = requests_.find(method);
    if (handler == requests_.end()) {
        Fail(id, kMethodNotFound, "no such method: " + method);
        return;
    }
    try {
        json result = handler->second(params);
        // Set only after the handler returns, so an initialize that throws can be tried again.
        if (method == "initialize") initialized_ = true;
        Reply(id, result);
    } catch (const Error& e) {
        // The order of the catches matters: Error and json::exception are both std::exceptions,
        // and the last catch would otherwise turn them into internal errors.
        Fail(id, e.code, e.what());
    } catch (const json::exception& e) {
        Fail(id, kInvalidParams, std::string("invalid params: ") + e.what());
    } catch (const std::exception& e) {
        Fail(id, kInternalError, e.what());
    }
}

// A notification gets no answer, so trouble is logged or ignored. exit comes before the life cycle
// test because it must work at any time.
void Dispatcher::Notification(const std::string& method, json& params) {
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shutdown_) return;
    const auto handler = notifications_.find(method);
    if (handler == notifications_.end()) {
        // LSP lets a server ignore unknown notifications starting with "$/", so these are not
        // logged.
        if (method.rfind("$/", 0) != 0) log_("no such notification: " + method);
        return;
    }
    try {
        handler->second(params);
    } catch (const std::exception& e) {
        log_(method + ": " + e.what());
    }
}

}  // namespace rpc
