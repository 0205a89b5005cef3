// The parts of the checker and what they share: the script files as read, the frame slots that
// load, and the helpers that word and collect findings.
#ifndef STAGE_TOOLS_LIB_CHECK_PARTS_H
#define STAGE_TOOLS_LIB_CHECK_PARTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "actors/character.h"
#include "actors/script.h"
#include "gfx/frames.h"
#include "tools/lib/check/check.h"

// One script file as the loader reads it.
struct ScriptSource {
    int slot = 0;
    std::string path;                // as the program names it, "Scripts/scr_idle.txt"
    bool opened = false;             // false: the built-in default script stands in
    std::vector<std::string> lines;  // the bytes kept for each step, with their line ends
    std::vector<size_t> skipped;     // bytes of an overlong line that were skipped
    size_t bytesAfter = 0;           // bytes after the 128th line, never read
    std::string after;               // those bytes
    int ctrlZLine = 0;               // where the first Ctrl+Z byte (0x1A) stands, from 1; 0: none
    int ctrlZColumn = 0;
    bool ctrlZEndsFile = false;      // the Ctrl+Z is the file's last byte, as DOS editors end a file
    Script script = {};              // what the loader put into the slot
    bool utf16 = false;              // saved as UTF-16: its lines are read only up to a NUL byte
    std::vector<int> loneCr;         // lines (from 0) holding a CR that ends no line
};

// Which texture slots hold a frame once the frames have loaded (index 0 to FRAME_SLOTS).
struct FrameSlots {
    bool loaded[FRAME_SLOTS + 1] = {};
};

// Where a step stands in the files: the file of its slot and its line, or none.
struct StepLine {
    const ScriptSource* source;   // null: slot without a file (or the default script)
    int line;                     // from 1
};

// The findings of the whole check, kept unique by file, line and code.
struct Findings {
    std::vector<Finding> list;
    StrideFigure stride;
    void Add(Finding f);
};

// The line as shown under a finding: without its line end, control bytes as '?'.
std::string Shown(const std::string& line);
// The step of a line as shown, without the note after it: "102,14" for "102,14 frame 14".
std::string StepText(const std::string& line);
// A register by name ("frame") or, for a free one, "rN".
std::string RegisterName(int32_t n);
// What the program does with one step, in words: "sets frame to 3", "is invalid: ...".
std::string DescribeStep(int32_t code, int32_t operand, const FrameSlots& frames);
// The interpreter's log text for an invalid step, without its line end.
std::string InvalidText();
// The interpreter's log texts for a step out of range and for a call without a wait.
std::string OutOfRangeText();
std::string NoWaitText();
// Whether a script file fills the slot (slot 1 and 4 to 63 hold only zero steps).
bool SlotHasScript(int64_t slot);

// A step of the script table: slot and step, or none (slot -1).
struct StepAt {
    int32_t slot = -1;
    int32_t step = -1;
    bool Valid() const { return slot >= 0; }
};

// What became of the frame a step writes, over every run through it: drawn in some run, or
// replaced by another write before any wait (by which step, and the wait of 0 or less between).
struct FrameFate {
    bool shown = false;
    StepAt replacedBy;
    StepAt zeroWait;
};

// What running the scripts found: which steps run, which entry values each script switch saw,
// the fate of each frame written and the frame slots drawn.
struct Reach {
    bool complete = true;   // false when the run stopped at its limits (then all counts as run)
    bool ran[OSC_SLOTS][SCRIPT_STEPS] = {};
    std::vector<int32_t> entries[OSC_SLOTS][SCRIPT_STEPS];  // at steps that write script
    FrameFate frames[OSC_SLOTS][SCRIPT_STEPS];               // at steps that write frame
    bool drawn[FRAME_SLOTS + 1] = {};                        // frame slots some run draws
    bool Ran(int slot, int step) const { return !complete || ran[slot][step]; }
};

// The parts, in the order CheckFolder runs them.
void CheckFrames(const std::string& dir, FrameSlots& frames, Findings& out);
void CheckTestImage(const std::string& dir, Findings& out);
// A script whose path is in texts is read from its bytes there instead of from dir.
std::vector<ScriptSource> ReadScripts(const std::string& dir, const FileTexts& texts, Findings& out);
// How the file was saved, from its bytes as read: UTF-16, or lines ended by CR alone
// (tools/lib/check/saved_as.cpp). Sets s.utf16 and s.loneCr.
void CheckSavedAs(const std::string& bytes, ScriptSource& s, Findings& out);
// Runs every script from every state the controls and the script switches can start it in, with
// OSC holding the scripts; reports loops without a wait, jumps out of range, runs past the end,
// switches to empty slots, frames drawn that no file fills and speeds inherited.
void RunScripts(const std::vector<ScriptSource>& sources, const FrameSlots& frames, Reach& reach,
                Findings& out);
// The record PlaceCharacters gives character i (placed in the checker's own state).
WinObject PlacedRecord(int i);
// What each line of a file became; a step that no run reaches is a warning, not an error.
// Returns, per line, whether it got a finding of its own (its step is then not described again).
std::vector<bool> CheckScriptLines(const ScriptSource& s, const FrameSlots& frames, const Reach& reach,
                                   Findings& out);
// What the runs show about the whole of the scripts: frames written and never drawn, lines no run
// reaches, frame slots never drawn (tools/lib/check/shown.cpp).
void CheckShown(const std::vector<ScriptSource>& sources, const Reach& reach, Findings& out);
// Motion: with no key held, a loop that carries the character off the screen; with a key held,
// a walk whose feet slide (tools/lib/check/motion_check.cpp). dir is the folder, for the frames.
void CheckMotion(const std::string& dir, const std::vector<ScriptSource>& sources, const FrameSlots& frames,
                 Findings& out);
// Notes on single steps: a speed set without the nudge that takes its move back, a jump one
// step past a loop's first frame (tools/lib/check/step_notes.cpp).
void CheckStepNotes(const ScriptSource& s, const Reach& reach, Findings& out);
// A file missing that is there with other letter case (tools/lib/check/case_check.cpp).
void CheckLetterCase(const std::string& dir, Findings& out);
// The file that fills a slot, when it opened; null otherwise.
const ScriptSource* OpenedFile(const std::vector<ScriptSource>& sources, int32_t slot);
// "step 3 (line 4)".
std::string StepAndLine(int64_t step);

// What each step the lines did not already describe does that the writer may not mean.
void CheckScriptSteps(const ScriptSource& s, const std::vector<bool>& described,
                      const FrameSlots& frames, const Reach& reach, Findings& out);

#endif
