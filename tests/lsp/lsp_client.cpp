// The tests' language client: a child process on pipes, read with poll and a deadline.
#include "lsp/lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// Never negative, because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::string LspPath() { return std::string(STAGE_BUILD_DIR) + "/stage-lsp"; }

std::string FileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Works byte by byte, so a space becomes %20 and é, the bytes C3 A9, becomes %C3%A9. The
    // unsigned type keeps bytes from 0x80 up valid for isalnum and as indexes into the hex digits.
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

LspClient::LspClient(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must also drop its copy of in[1]: while it held a write end of its own stdin,
        // it would not see the end of input when the client closes its side.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        std::string path = LspPath();
        argv.push_back(path.data());
        // execv wants writable char pointers, so they point into this copy and into path, which
        // both have to stay unchanged until the call.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process; CloseAndWait then reports 127.
        _exit(127);
    }
    // The parent gives up the child's ends; if it kept out[1] or err[1], reads would never meet
    // the end of output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // Lets Stderr read until nothing is left and return, rather than block.
    fcntl(err_, F_SETFL, O_NONBLOCK);
    // A write to a server that has ended then fails with EPIPE and WriteRaw returns, instead of
    // the signal killing the test process. The setting holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

LspClient::~LspClient() {
    if (in_ >= 0) close(in_);
    // A status of -2 means CloseAndWait has not reaped the child yet. After it has, the pid may
    // belong to another process and must not be signalled.
    if (status_ == -2 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void LspClient::WriteRaw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Drain stderr meanwhile, so a chatty server never blocks on it.
        Stderr();
        ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void LspClient::Send(const json& message) {
    const std::string body = message.dump();
    WriteRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void LspClient::Notify(const std::string& method, const json& params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

json LspClient::Request(const std::string& method, const json& params) {
    const int id = nextId_++;
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    // The check for "method" matters because the server numbers its own requests independently and
    // may use the same id.
    return WaitFor([&](const json& m) { return m.contains("id") && m["id"] == id && !m.contains("method"); });
}

json LspClient::Initialize(const json& capabilities) {
    json answer = Request("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
    Notify("initialized", json::object());
    // An error answer has no result member, so the lookup yields null, as when no answer came.
    return answer.is_null() ? answer : answer["result"];
}

// Takes one message off the front of buffer_, which may hold several or part of one between calls.
// The buffer is tried before polling, so a complete message is returned even with a timeout of 0.
bool LspClient::ReadFrame(std::string& body, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            // The prefix is 16 characters long, and every frame taken leaves the next one at the
            // start of the buffer, so anything else found there is stray output.
            if (buffer_.compare(0, 16, "Content-Length: ") != 0) stray_ = true;
            const size_t length = std::strtoul(buffer_.c_str() + 16, nullptr, 10);
            // In "Content-Length: 2\r\n\r\n{}" the blank line is found at 17, the body starts at
            // 21 and 23 bytes are needed; with fewer, the loop reads on.
            if (buffer_.size() >= end + 4 + length) {
                body = buffer_.substr(end + 4, length);
                buffer_.erase(0, end + 4 + length);
                return true;
            }
        }
        pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (poll(p, 2, MsLeft(deadline)) <= 0) return false;
        if (p[1].revents != 0) Stderr();
        // Tests for any event, not just POLLIN, so that a hang-up also leads to the read, whose 0
        // ends the wait.
        if (p[0].revents != 0) {
            char chunk[1 << 16];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
}

json LspClient::Next(int timeoutMs) {
    if (!kept_.empty()) {
        json m = kept_.front();
        kept_.erase(kept_.begin());
        return m;
    }
    std::string body;
    if (!ReadFrame(body, timeoutMs)) return nullptr;
    // With exceptions turned off, a body that is not JSON gives a discarded value, which is
    // returned as it is.
    json m = json::parse(body, nullptr, false);
    if (m.is_discarded()) stray_ = true;
    return m;
}

json LspClient::WaitFor(const std::function<bool(const json&)>& match, int timeoutMs) {
    for (size_t i = 0; i < kept_.size(); ++i) {
        if (match(kept_[i])) {
            json m = kept_[i];
            kept_.erase(kept_.begin() + static_cast<long>(i));
            return m;
        }
    }
    // One deadline covers all messages read here, so a stream of others cannot prolong the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::string body;
        if (!ReadFrame(body, MsLeft(deadline))) return nullptr;
        json m = json::parse(body, nullptr, false);
        if (m.is_discarded()) {
            stray_ = true;
            continue;
        }
        if (match(m)) return m;
        kept_.push_back(m);
    }
}

json LspClient::Diagnostics(const std::string& uri, int64_t version, int timeoutMs) {
    return WaitFor([&](const json& m) {
        // The method is checked first, so params are looked up only in diagnostics. A message
        // without a version counts as -1 and never matches a version asked for.
        return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri &&
               (version < 0 || m["params"].value("version", int64_t{-1}) == version);
    }, timeoutMs);
}

// Returns everything written to stderr since the start, not just the new part; the loop stops when
// the pipe is empty or closed.
std::string LspClient::Stderr() {
    char chunk[4096];
    ssize_t n;
    while ((n = read(err_, chunk, sizeof chunk)) > 0) errText_.append(chunk, static_cast<size_t>(n));
    return errText_;
}

int LspClient::CloseAndWait(int timeoutMs) {
    // End of input is what asks the server to finish; the -1 keeps the destructor from closing the
    // descriptor twice.
    close(in_);
    in_ = -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        // Read what it still sends, which also waits for it to end.
        pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (MsLeft(deadline) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            return -1;
        }
        // Waits at most 50 ms at a time, so an exit is noticed by waitpid even when the pipes stay
        // quiet. Output read here goes to buffer_, where Next can still find it.
        if (poll(p, 2, std::min(MsLeft(deadline), 50)) > 0) {
            if (p[1].revents != 0) Stderr();
            if (p[0].revents != 0) {
                char chunk[1 << 16];
                ssize_t n = read(out_, chunk, sizeof chunk);
                if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
            }
        }
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}
