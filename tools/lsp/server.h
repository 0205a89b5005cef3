// stage-lsp's state: the open buffers, the run folders they belong to, and the checker run on a
// thread of its own, so that requests are answered while a folder is checked.
#ifndef STAGE_TOOLS_LSP_SERVER_H
#define STAGE_TOOLS_LSP_SERVER_H

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "tools/lsp/analysis.h"
#include "tools/lsp/jsonrpc.h"

class Server {
public:
    // send writes one message; it may be called from the checker's thread.
    Server(rpc::Dispatcher::Send send, rpc::Dispatcher::Log log);
    ~Server();
    rpc::Dispatcher& Dispatcher() { return dispatcher_; }

private:
    struct Document {
        std::shared_ptr<const LineIndex> index;   // the text, with its lines
        int64_t version = 0;
        std::string folder, inFolder;
    };
    // A folder waiting for its check: the generation of its newest change.
    struct FolderState {
        uint64_t generation = 0;
        uint64_t checked = 0;                  // generation of the last check published
        std::set<std::string> published;       // paths in the folder that have diagnostics
        std::shared_ptr<Analysis> last;
        std::string stamp;
    };

    void Register();
    nlohmann::json Initialize(const nlohmann::json& params);
    void Open(nlohmann::json& params);
    void Change(const nlohmann::json& params);
    void Close(const nlohmann::json& params);
    void WatchedFiles(const nlohmann::json& params);
    Document& Doc(const nlohmann::json& params);
    // Asks for a new check of a folder (with the lock held).
    void Touch(const std::string& folder);
    void CheckLoop();
    // The code lens: requests answered in turn on a thread of their own.
    void LensLoop();
    nlohmann::json Lenses(const std::string& uri);
    void Publish(FolderState& state, const Analysis& a, const std::map<std::string, nlohmann::json>& files);
    std::shared_ptr<Analysis> Last(const std::string& folder);

    rpc::Dispatcher::Send send_;
    rpc::Dispatcher::Log log_;
    rpc::Dispatcher dispatcher_;
    Encoding encoding_ = Encoding::Utf16;
    bool watchByClient_ = false;   // the client registers file watchers when the server asks

    std::mutex mutex_;                          // guards what follows, shared with the checker
    std::condition_variable wake_;
    std::map<std::string, Document> documents_;   // by URI
    std::map<std::string, FolderState> folders_;
    bool stopping_ = false;
    std::deque<std::pair<nlohmann::json, std::string>> lensRequests_;   // id and document
    std::string timeline_;       // the key timeline of the code lens ("" for none)
    std::string recorder_;       // stage-record, beside the server
    std::thread checker_;
    std::thread lens_;
};

#endif
