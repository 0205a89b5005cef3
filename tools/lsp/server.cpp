// stage-lsp's handlers and its checker thread. The thread takes the newest state of a folder
// (open buffers laid over the files on disk): changes that come while a check runs make that
// check stale, and it is dropped unpublished.
#include "tools/lsp/server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "actors/script.h"
#include "app/startup_image.h"
#include "gfx/frames.h"
#include "tools/lsp/features.h"
#include "tools/lsp/lens.h"
#include "tools/lsp/uris.h"
#include "tools/version.h"

using nlohmann::json;

namespace {

// How often the checker's thread looks at the files on disk when nothing else wakes it.
const auto kPoll = std::chrono::milliseconds(250);

// A document's version: a whole number, or the one given when the message has none.
int64_t VersionOf(const json& document, int64_t otherwise) {
    const auto v = document.find("version");
    return v != document.end() && v->is_number_integer() ? v->get<int64_t>() : otherwise;
}

// Size and time of every file the program reads, and of its three folders.
std::string StampOf(const std::string& folder) {
    // The stamp is compared for equality and not parsed. It holds stat results, not contents, so
    // taking one on each poll costs no file reads.
    std::string stamp;
    auto add = [&](const std::string& inFolder) {
        struct stat st;
        if (stat((folder + "/" + inFolder).c_str(), &st) != 0) {
            // A missing file leaves a mark of its own, so its appearing or going away changes the
            // stamp too.
            stamp += "-;";
            return;
        }
        // The inode tells a file replaced by another one apart, even when size and time came out
        // the same.
        stamp += std::to_string(st.st_size) + "," + std::to_string(st.st_mtim.tv_sec) + "." +
                 std::to_string(st.st_mtim.tv_nsec) + "," + std::to_string(st.st_ino) + ";";
    };
    for (const char* dir : {"Scripts", "Data", "PNG9"}) add(dir);
    for (const ScriptFile& f : SCRIPT_FILES) add(f.path);
    for (int slot = 1; slot <= FRAME_SLOTS; ++slot) add(FramePath(slot));
    add(kTestImagePath);
    return stamp;
}

}  // namespace

// The folder this program is in, from /proc/self/exe; "" when it cannot be read.
std::string OwnFolder() {
    char path[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string p(path, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

Server::Server(rpc::Dispatcher::Send send, rpc::Dispatcher::Log log)
    : send_(send), log_(log), dispatcher_(send, log) {
    const std::string own = OwnFolder();
    recorder_ = own + "/stage-record";
    // The demo timeline as installed beside the editor files, unless the client names one.
    const std::string demo = own + "/../share/stage-editors/demo_keys.txt";
    struct stat st;
    if (stat(demo.c_str(), &st) == 0) timeline_ = demo;
    Register();
    // The threads start last: both loops use fields, and the lens loop the recorder's path and the
    // timeline, which have to be set before they run.
    checker_ = std::thread([this] { CheckLoop(); });
    lens_ = std::thread([this] { LensLoop(); });
}

Server::~Server() {
    {
        // The flag is set under the mutex so that a thread between testing stopping_ and going to
        // sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The joins come after the lock is released, since both loops must take the mutex again to see
    // the flag. A lens run already under way is waited for: its stop function is asked before the
    // run, not during it.
    checker_.join();
    lens_.join();
}

void Server::Register() {
    rpc::Dispatcher& d = dispatcher_;
    d.OnRequest("initialize", [this](const json& p) { return Initialize(p); });
    d.OnNotification("initialized", [this](const json&) {
        // Watching the folders through the client where it can; the thread polls as well.
        if (!watchByClient_) return;
        send_({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "client/registerCapability"},
               {"params", {{"registrations", json::array({{{"id", "stage-watch"},
                                                           {"method", "workspace/didChangeWatchedFiles"},
                                                           {"registerOptions", {{"watchers", json::array({{{"globPattern", "**/{Scripts,Data,PNG9}/*"}}})}}}}})}}}});
    });
    d.OnNotification("textDocument/didOpen", [this](json& p) { Open(p); });
    d.OnNotification("textDocument/didChange", [this](const json& p) { Change(p); });
    d.OnNotification("textDocument/didClose", [this](const json& p) { Close(p); });
    // A save needs no work here: the buffer's text has already come through didChange, and the
    // changed file shows in the folder's stamp at the next poll.
    d.OnNotification("textDocument/didSave", [](const json&) {});
    d.OnNotification("workspace/didChangeWatchedFiles", [this](const json& p) { WatchedFiles(p); });
    d.OnNotification("workspace/didChangeConfiguration", [this](const json& p) {
        const auto timeline = "/settings/stage/timeline"_json_pointer;
        if (p.contains(timeline) && p.at(timeline).is_string()) {
            // The lens thread reads timeline_ under this mutex. A new value starts no run by
            // itself; the next lens request taken up uses it.
            std::lock_guard<std::mutex> lock(mutex_);
            timeline_ = p.at(timeline).get<std::string>();
        }
    });
    // The handler just queues the request, because a lens needs a whole run of the recorder;
    // LensLoop sends the answer later under the same id. Messages that come meanwhile are still
    // handled.
    d.OnDeferredRequest("textDocument/codeLens", [this](const json& id, json& p) {
        const std::string uri = p.at("textDocument").at("uri").get<std::string>();
        std::lock_guard<std::mutex> lock(mutex_);
        lensRequests_.emplace_back(id, uri);
        // Both threads sleep on this one condition variable, so notify_one might wake the checker
        // and leave the request lying.
        wake_.notify_all();
    });

    // Shared frame of the four requests below. It takes a share of the buffer's index under the
    // lock and works without it; a Change meanwhile puts a new index in the document and leaves
    // this one as it was. A document that is not open gets a null result.
    auto view = [this](const json& p, auto&& use) -> json {
        std::shared_ptr<const LineIndex> index;
        std::string uri = p.at("textDocument").at("uri").get<std::string>(), folder, inFolder;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto doc = documents_.find(uri);
            if (doc == documents_.end()) return nullptr;
            index = doc->second.index;
            folder = doc->second.folder;
            inFolder = doc->second.inFolder;
        }
        // Last locks the mutex itself, so it must be called after the block above has let go of
        // it. The pointer also keeps the analysis alive while use reads from it, even if a newer
        // check replaces it. It is null until a check of the folder has been completed.
        std::shared_ptr<Analysis> last = Last(folder);
        ScriptView v{*index, uri, folder, inFolder, encoding_, last ? &last->result.framesLoaded : nullptr};
        return use(v, last.get());
    };
    d.OnRequest("textDocument/hover", [view](const json& p) {
        return view(p, [&](const ScriptView& v, const Analysis*) { return Hover(v, PositionOf(p.at("position"))); });
    });
    d.OnRequest("textDocument/definition", [view](const json& p) {
        return view(p, [&](const ScriptView& v, const Analysis*) { return Definition(v, PositionOf(p.at("position"))); });
    });
    d.OnRequest("textDocument/completion", [view](const json& p) {
        return view(p, [&](const ScriptView& v, const Analysis*) { return Completion(v, PositionOf(p.at("position"))); });
    });
    d.OnRequest("textDocument/codeAction", [view](const json& p) {
        return view(p, [&](const ScriptView& v, const Analysis* a) { return CodeActions(v, p.at("range"), a); });
    });
}

json Server::Initialize(const json& params) {
    const json encodings = params.value("/capabilities/general/positionEncodings"_json_pointer, json::array());
    // UTF-16 is the protocol's default. UTF-8 is taken whenever the client lists it, wherever it
    // stands in the list, since the checker's columns are bytes as well.
    encoding_ = Encoding::Utf16;
    const auto watch = "/capabilities/workspace/didChangeWatchedFiles/dynamicRegistration"_json_pointer;
    watchByClient_ = params.contains(watch) && params.at(watch) == true;
    const auto timeline = "/initializationOptions/timeline"_json_pointer;
    if (params.contains(timeline) && params.at(timeline).is_string()) timeline_ = params.at(timeline).get<std::string>();
    if (encodings.is_array()) {
        for (const json& e : encodings) {
            if (e == "utf-8") encoding_ = Encoding::Utf8;
        }
    }
    return {{"capabilities",
             {{"positionEncoding", encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"completionProvider", {{"triggerCharacters", json::array({","})}}},
              {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
              {"codeLensProvider", {{"resolveProvider", false}}}}},
            {"serverInfo", {{"name", "stage-lsp"}, {"version", STAGE_VERSION}}}};
}

// The caller must hold mutex_ and keep it for as long as it uses the reference, because Close may
// erase the document. An unknown uri throws, so what is returned is an open document.
Server::Document& Server::Doc(const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    auto doc = documents_.find(uri);
    if (doc == documents_.end()) throw rpc::Error(rpc::kInvalidParams, "no such open document: " + uri);
    return doc->second;
}

void Server::Open(json& params) {
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    // The document is built before the lock is taken, as indexing passes over the whole text and
    // would hold up the threads.
    Document doc;
    doc.version = VersionOf(item, 0);
    // The text moves from the message into the index, its one copy.
    doc.index = std::make_shared<LineIndex>(std::move(params.at("textDocument").at("text").get_ref<std::string&>()));
    const FolderFile place = InRunFolder(UriPath(uri));
    doc.folder = place.folder;
    doc.inFolder = place.inFolder;
    std::lock_guard<std::mutex> lock(mutex_);
    documents_[uri] = std::move(doc);
    // A file outside a run folder is still kept and can be asked about, but it starts no check.
    if (!place.folder.empty()) Touch(place.folder);
}

void Server::Change(const json& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    Document& doc = Doc(params);
    // Each change is placed on the lines of the text before it: one copy and one pass a change.
    std::shared_ptr<const LineIndex> index = doc.index;
    // The document is untouched until the loop is done, so a malformed change that throws halfway
    // leaves the old text and version together.
    for (const json& c : params.at("contentChanges")) {
        const std::string& with = c.at("text").get_ref<const std::string&>();
        std::string text;
        if (c.contains("range")) {
            size_t a = index->Offset(PositionOf(c.at("range").at("start")), encoding_);
            size_t b = index->Offset(PositionOf(c.at("range").at("end")), encoding_);
            if (b < a) std::swap(a, b);
            text.reserve(index->Text().size() - (b - a) + with.size());
            // Replacing bytes 1 to 2 of "abc" by "XY" joins "a", "XY" and "c"; the reserve above
            // comes to 3 - 1 + 2 = 4 bytes.
            text.append(index->Text(), 0, a).append(with).append(index->Text(), b, std::string::npos);
        } else {
            text = with;
        }
        index = std::make_shared<LineIndex>(std::move(text));
    }
    // Without a number from the client the version goes up by one, so diagnostics still carry a
    // newer version than before.
    doc.version = VersionOf(params.at("textDocument"), doc.version + 1);
    doc.index = index;
    if (!doc.folder.empty()) Touch(doc.folder);
}

void Server::Close(const json& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    auto doc = documents_.find(uri);
    if (doc == documents_.end()) return;
    // The name is copied because erase destroys the document holding it. The Touch then has the
    // folder checked with the file on disk in the buffer's place, or dropped if this was its last
    // open buffer.
    const std::string folder = doc->second.folder;
    documents_.erase(doc);
    if (!folder.empty()) Touch(folder);
}

void Server::WatchedFiles(const json& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const json& c : params.at("changes")) {
        const FolderFile place = InRunFolder(UriPath(c.at("uri").get<std::string>()));
        // Folders without an entry are passed over: Touch would create one for a folder that has
        // no open buffer.
        if (folders_.count(place.folder) > 0) Touch(place.folder);
    }
}

// The caller holds mutex_. Counting up makes generation differ from checked, which is how
// CheckLoop finds work; several touches before a check are met by that one check. The first touch
// of a folder creates its entry.
void Server::Touch(const std::string& folder) {
    folders_[folder].generation += 1;
    wake_.notify_all();
}

std::shared_ptr<Analysis> Server::Last(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto f = folders_.find(folder);
    return f == folders_.end() ? nullptr : f->second.last;
}

// Each round takes one folder with unchecked changes, gathers its buffers under the lock, checks
// without it, then locks again to see whether the result still holds. With nothing to check, the
// round compares the files on disk instead.
void Server::CheckLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The folder whose newest change is not checked yet.
        std::string folder;
        for (auto& [name, state] : folders_) {
            if (state.generation != state.checked) {
                folder = name;
                break;
            }
        }
        if (folder.empty()) {
            wake_.wait_for(lock, kPoll);
            if (stopping_) break;
            // Files changed on disk since the last check get a check of their own.
            for (auto& [name, state] : folders_) {
                // The lock is released while the files are looked at, so handlers need not wait
                // for the disk. Entries are erased further down in this same thread, so state
                // still names a live one afterwards.
                lock.unlock();
                const std::string stamp = StampOf(name);
                lock.lock();
                // An empty stamp means none has been taken yet, so there is nothing to compare
                // with and the first one is just stored.
                if (!state.stamp.empty() && stamp != state.stamp) state.generation += 1;
                state.stamp = stamp;
            }
            continue;
        }
        FolderState& state = folders_[folder];
        const uint64_t generation = state.generation;
        auto a = std::make_shared<Analysis>();
        a->folder = folder;
        FileTexts texts;
        bool anyOpen = false;
        for (const auto& [uri, doc] : documents_) {
            if (doc.folder != folder) continue;
            anyOpen = true;
            // The analysis holds a share of each index, so the texts handed to the checker outlive
            // an edit or a close that comes while it runs.
            a->texts[doc.inFolder] = {uri, doc.version, doc.index};
            texts[doc.inFolder] = doc.index->Text();
        }
        if (!anyOpen) {
            // No buffer of the folder is open any more: its diagnostics go, and so does the folder.
            for (const std::string& inFolder : state.published) {
                send_({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
                       {"params", {{"uri", PathUri(folder + "/" + inFolder)}, {"diagnostics", json::array()}}}});
            }
            folders_.erase(folder);
            continue;
        }
        lock.unlock();
        // The stamp is taken before the files are read. A file written during the check then
        // differs from it at the next poll and gets another check; a stamp taken afterwards would
        // hide that change.
        const std::string stamp = StampOf(folder);
        a->result = CheckFolder(folder, texts);
        const std::map<std::string, json> files = DiagnosticsByFile(*a, encoding_);
        lock.lock();
        // The entry is looked up again, as the lock was released in between.
        auto now = folders_.find(folder);
        if (now == folders_.end()) continue;
        now->second.stamp = stamp;
        // If the check began at generation 4 and an edit made it 5, the result is dropped and
        // checked stays behind, so the next round picks the folder again and reads the new
        // buffers.
        if (now->second.generation != generation) {
            log_("a check of " + folder + " was stale before it ended: dropped");
            continue;
        }
        now->second.checked = generation;
        now->second.last = a;
        // The lock is still held, so no handler can change a buffer between the test above and the
        // sending.
        Publish(now->second, *a, files);
    }
}

void Server::Publish(FolderState& state, const Analysis& a, const std::map<std::string, json>& files) {
    // Three groups get a message: open buffers, files with findings, and files that had findings
    // last time. If A had some before and now just B has, A is sent an empty list and published
    // becomes B alone.
    std::set<std::string> paths;
    for (const auto& [inFolder, text] : a.texts) {
        if (text.version >= 0) paths.insert(inFolder);
    }
    for (const auto& [inFolder, list] : files) paths.insert(inFolder);
    for (const std::string& inFolder : state.published) paths.insert(inFolder);
    state.published.clear();
    for (const std::string& inFolder : paths) {
        auto list = files.find(inFolder);
        json params = {{"uri", FileUri(a, inFolder)},
                       {"diagnostics", list == files.end() ? json::array() : list->second}};
        auto text = a.texts.find(inFolder);
        if (text != a.texts.end() && text->second.version >= 0) params["version"] = text->second.version;
        if (list != files.end()) state.published.insert(inFolder);
        send_({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
    }
}

// Requests are answered one at a time in the order they came. The wait has no time limit, as there
// is nothing to poll here; a wake-up meant for the checker just finds the queue empty and waits
// again.
void Server::LensLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (lensRequests_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // The pair is copied, not referenced, because pop_front destroys the element.
        auto [id, uri] = lensRequests_.front();
        lensRequests_.pop_front();
        // Lenses locks the mutex itself, and the recorder's run may take long, so the lock must be
        // released first.
        lock.unlock();
        json lenses = Lenses(uri);
        dispatcher_.Respond(id, lenses);
        lock.lock();
    }
}

json Server::Lenses(const std::string& uri) {
    // The buffers of the folder as they are now; the runs go on without the lock.
    std::string folder, inFolder, timeline;
    std::shared_ptr<const LineIndex> index;
    // Nothing reads keep: it holds shares of the indexes so that the texts stay valid through the
    // run, even if Change or Close lets go of them.
    std::vector<std::shared_ptr<const LineIndex>> keep;
    FileTexts texts;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto doc = documents_.find(uri);
        if (doc == documents_.end() || doc->second.folder.empty()) return json::array();
        folder = doc->second.folder;
        inFolder = doc->second.inFolder;
        index = doc->second.index;
        timeline = timeline_;
        for (const auto& [u, d] : documents_) {
            if (d.folder != folder) continue;
            keep.push_back(d.index);
            texts[d.inFolder] = d.index->Text();
        }
    }
    // The stop function takes the mutex, so this call must be made without holding it.
    const FirstTicks first = FindFirstTicks(recorder_, folder, texts, timeline, [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    });
    json lenses = json::array();
    const auto lines = first.lines.find(inFolder);
    if (!first.error.empty()) log_("code lens: " + first.error);
    // There is no entry when the run failed before the scripts were laid out, or when the buffer
    // is not one of the script files; the answer is then an empty list.
    if (lines == first.lines.end()) return lenses;
    for (size_t i = 0; i < lines->second.size(); ++i) {
        const size_t at = index->CheckerOffset(static_cast<int>(i) + 1, 1);
        const Position p = index->At(at, encoding_);
        const int tick = lines->second[i];
        lenses.push_back({{"range", {{"start", {{"line", p.line}, {"character", p.character}}},
                                     {"end", {{"line", p.line}, {"character", p.character}}}}},
                          {"command", {{"title", tick > 0 ? "tick " + std::to_string(tick) : "not reached"},
                                       {"command", ""}}}});
    }
    return lenses;
}
