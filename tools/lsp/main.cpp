// stage-lsp: the language server for stage's script files, over stdin and stdout (JSON-RPC with
// Content-Length framing). Only protocol messages reach stdout; the log goes to stderr.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tools/lib/cli/command_line.h"
#include "tools/lib/out/write_fully.h"
#include "tools/lsp/jsonrpc.h"
#include "tools/lsp/server.h"
#include "tools/version.h"

namespace {

// The protocol's own output: the original stdout, which nothing else writes to.
int protocolOut = -1;
std::mutex outMutex;

void Send(const nlohmann::json& message) {
    const std::string framed = rpc::Framed(rpc::Dump(message));
    std::lock_guard<std::mutex> lock(outMutex);
    WriteFully(protocolOut, framed.data(), framed.size());
}

void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(outMutex);
    std::fprintf(stderr, "stage-lsp: %s\n", line.c_str());
}

size_t ReadStdin(char* buffer, size_t max) {
    for (;;) {
        ssize_t n = read(0, buffer, max);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
}

}  // namespace

// The options, as --help lists them (and the man page and the bash completion made from it).
const std::vector<OptionRow> kOptions = {
    {"--stdio", nullptr, "talk over stdin and stdout (the only way; accepted for clients that pass it)"},
    {"--help", nullptr, "show this help (also -h)"},
    {"--version", nullptr, "show the version"},
};

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--version") {
            std::printf("stage-lsp %s\n", STAGE_VERSION);
            return 0;
        }
        if (IsHelpOption(a)) {
            std::printf("Usage: stage-lsp [--stdio]\n"
                        "The language server for stage's script files: speaks LSP on stdin and stdout, logs on stderr.\n"
                        "Diagnostics are stage-check's findings on the open buffers and the run folder they belong to.\n"
                        "The code lens (each line's first tick) runs stage-record, found beside stage-lsp, on the key\n"
                        "timeline the client names (initializationOptions or settings: stage.timeline), else the\n"
                        "installed demo timeline.\n\n");
            PrintOptionRows(stdout, kOptions, 10);
            return 0;
        }
        if (a != "--stdio") {
            std::fprintf(stderr, "stage-lsp: %s\n", UnknownOption(a, kOptions).c_str());
            return 2;
        }
    }
    // Anything printed by accident goes to stderr; the protocol keeps stdout for itself.
    std::fflush(stdout);
    protocolOut = dup(1);
    if (protocolOut < 0 || dup2(2, 1) < 0) {
        std::fprintf(stderr, "stage-lsp: cannot set up stdout: %s\n", std::strerror(errno));
        return 1;
    }
    int code = 1;
    {
        Server server(Send, Log);
        rpc::FrameReader reader(ReadStdin);
        rpc::Dispatcher& d = server.Dispatcher();
        while (!d.Exited()) {
            rpc::Frame f = reader.Next();
            if (f.kind == rpc::Frame::End) {
                if (!f.problem.empty()) Log(f.problem);
                break;
            }
            if (f.kind == rpc::Frame::Skipped) {
                d.Skipped(f.problem);
                continue;
            }
            d.Handle(f.body);
        }
        code = d.ExitCode();
        if (!d.Exited()) code = 1;
    }
    return code;
}
