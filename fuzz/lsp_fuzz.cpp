// Fuzz target: stage-lsp's whole input path in-process, bytes through the framing, the
// dispatcher and every handler, the checker's thread included. The first byte chooses how the
// rest is read: as the raw stream (even) or as message bodies split at the bytes FF 00 FF, each
// framed (odd), so that arbitrary JSON reaches the handlers. No crash, no hang.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/lsp/jsonrpc.h"
#include "tools/lsp/server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 1) {
        std::string framed;
        size_t at = 0;
        while (at <= stream.size()) {
            size_t end = stream.find("\xFF\x00\xFF", at, 3);
            if (end == std::string::npos) end = stream.size();
            framed += rpc::Framed(stream.substr(at, end - at));
            at = end + 3;
        }
        stream = framed;
    }
    // Messages are sent from the server's threads too.
    std::atomic<size_t> sent{0};
    Server server([&](const nlohmann::json& m) { sent += rpc::Dump(m).size(); }, [](const std::string&) {});
    size_t at = 0;
    rpc::FrameReader reader([&](char* out, size_t max) {
        const size_t n = std::min(max, stream.size() - at);
        stream.copy(out, n, at);
        at += n;
        return n;
    }, size_t(1) << 20);
    rpc::Dispatcher& d = server.Dispatcher();
    while (!d.Exited()) {
        rpc::Frame f = reader.Next();
        if (f.kind == rpc::Frame::End) break;
        if (f.kind == rpc::Frame::Body) d.Handle(f.body);
    }
    return 0;
}
