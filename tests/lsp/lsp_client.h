// A language client for tests: runs stage-lsp with pipes on its stdin, stdout and stderr, sends
// messages (or any bytes) and reads what it sends back, waiting for each with a deadline.
#ifndef STAGE_TESTS_LSP_LSP_CLIENT_H
#define STAGE_TESTS_LSP_LSP_CLIENT_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class LspClient {
public:
    using json = nlohmann::json;
    explicit LspClient(const std::vector<std::string>& args = {});
    ~LspClient();

    void WriteRaw(const std::string& bytes);
    void Send(const json& message);
    void Notify(const std::string& method, const json& params);
    // Sends a request and waits for its answer; other messages that come first are kept.
    json Request(const std::string& method, const json& params);
    // initialize (with the client capabilities given) and initialized; the answer's result.
    json Initialize(const json& capabilities = json::object());
    // The next message the server sends; a null json when none comes in time or the output ends.
    json Next(int timeoutMs = 10000);
    // The first message (kept ones first) that matches; null when none comes in time.
    json WaitFor(const std::function<bool(const json&)>& match, int timeoutMs = 10000);
    // The next diagnostics for uri (with version, when given).
    json Diagnostics(const std::string& uri, int64_t version = -1, int timeoutMs = 10000);
    // Closes the server's stdin and waits for it to end: its exit status, or -1 on a signal or
    // when it does not end in time.
    int CloseAndWait(int timeoutMs = 10000);
    // Whether the server wrote bytes to stdout that are not framed messages.
    bool StrayOutput() const { return stray_; }
    std::string Stderr();
    // Messages received but not yet taken.
    std::vector<json>& Kept() { return kept_; }

private:
    bool ReadFrame(std::string& body, int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buffer_, errText_;
    std::vector<json> kept_;
    int nextId_ = 1;
    bool stray_ = false;
    int status_ = -2;
};

// Where stage-lsp is built.
std::string LspPath();
// The file:// URI of a path.
std::string FileUri(const std::string& path);

#endif
