// The loop range, the editor at the current line, and the clicked line across reloads.
#include "tools/view/extras.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "actors/actors.h"
#include "tools/view/session.h"

// Marks a range of ticks to play over and over, hands the current script line to the user's
// editor, and moves the clicked line along with its text. All state sits in the Viewer: loopFrom
// and loopTo hold ticks, with -1 for a mark not set, and focusFile, focusLine and focusShown
// describe the clicked line. Play calls LoopAfterTick after each session tick it steps, and
// LoadFolder calls FollowFocusText before it checks the folder.
extern char** environ;

void MarkLoopStart(Viewer& v) {
    v.loopFrom = v.session.tick;
    // With the end at 40, marking the start at tick 90 gives the range 40 to 90.
    if (v.loopTo >= 0 && v.loopTo < v.loopFrom) std::swap(v.loopFrom, v.loopTo);
    v.loops = 0;
}

void MarkLoopEnd(Viewer& v) {
    v.loopTo = v.session.tick;
    if (v.loopFrom >= 0 && v.loopTo < v.loopFrom) std::swap(v.loopFrom, v.loopTo);
    v.loops = 0;
}

void ClearLoop(Viewer& v) {
    v.loopFrom = v.loopTo = -1;
    v.loops = 0;
}

void LoopAfterTick(Viewer& v) {
    Session& s = v.session;
    // Two marks on the same tick make no loop. With 10 to 20, reaching 20 seeks to 10, so the next
    // tick played is 11.
    if (s.solo || v.loopFrom < 0 || v.loopTo <= v.loopFrom || s.tick < v.loopTo) return;
    Seek(s, static_cast<uint32_t>(v.loopFrom));
    v.loops += 1;
}

bool CurrentScriptLine(const Viewer& v, std::string& file, int& line) {
    if (!v.focusFile.empty() && v.focusLine >= 1) {
        file = v.focusFile;
        line = v.focusLine;
        return true;
    }
    const int32_t* r = CurrentActors().OBJ[v.onionCharacter].r;
    const int i = ScriptFileIndex(r[reg::script]);
    if (i < 0) return false;
    file = SCRIPT_FILES[i].path;
    line = r[reg::step] + 1;
    return true;
}

void OpenInEditor(Viewer& v) {
    std::string file;
    int line = 0;
    if (!CurrentScriptLine(v, file, line)) {
        v.notice = "no script file to open: the character runs the built-in script";
        return;
    }
    const char* visual = std::getenv("VISUAL");
    const char* editor = visual != nullptr && *visual != '\0' ? visual : std::getenv("EDITOR");
    if (editor == nullptr || *editor == '\0') {
        v.notice = "set VISUAL or EDITOR to open " + file + ":" + std::to_string(line) + " in your editor";
        return;
    }
    // Through the shell, as editors expect their variable to be read ("code -w", "emacsclient
    // -n"); in the background, so the viewer goes on, and the shell ends at once.
    const std::string path = v.dir + "/" + file, plus = "+" + std::to_string(line);
    // The editor's text goes in unquoted so the shell splits off its options; line and path come
    // as $1 and $2, so spaces in the path survive.
    const std::string command = std::string("(exec ") + editor + " \"$1\" \"$2\") &";
    std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(command.c_str()),
                               const_cast<char*>("sh"), const_cast<char*>(plus.c_str()),
                               const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) {
        v.notice = "cannot start the shell to run " + std::string(editor);
        return;
    }
    int status = 0;
    // Reaps the shell, which would otherwise stay a zombie.
    waitpid(pid, &status, 0);
    v.notice = "opened " + file + ":" + std::to_string(line) + " with " + editor;
}

void FollowFocusText(Viewer& v) {
    if (v.focusFile.empty() || v.focusShown.empty()) return;
    const ScriptText now = ShownScript(v.focusFile.c_str());
    int best = -1;
    for (int i = 0; i < static_cast<int>(now.lines.size()); ++i) {
        if (now.lines[static_cast<size_t>(i)] != v.focusShown) continue;
        if (best < 0 || std::abs(i + 1 - v.focusLine) < std::abs(best + 1 - v.focusLine)) best = i;
    }
    if (best >= 0) v.focusLine = best + 1;
}
