// The table of finding codes; the static_asserts keep it in the order of the enum, one row each.
#include "tools/lib/check/codes.h"

#include <iterator>

using C = FindingCode;

constexpr FindingCodeInfo kFindingCodes[] = {
    {C::ScriptMissing, "script-missing",
     "a script file is missing: the built-in default script stands in"},
    {C::ScriptUnreadable, "script-unreadable",
     "a script file cannot be read: the built-in default script stands in"},
    {C::BlankLine, "blank-line",
     "a blank line is still a step: code 0, operand 0"},
    {C::CommentLine, "comment-line",
     "a comment line is a step: scripts have no comments"},
    {C::NoComma, "no-comma",
     "a line without a comma is stored as code 0, operand 0"},
    {C::EmptyCode, "empty-code",
     "nothing before the comma: the code is 0"},
    {C::SpaceBeforeComma, "space-before-comma",
     "a space before the comma counts as a digit of the code"},
    {C::TabBeforeComma, "tab-before-comma",
     "a tab before the comma counts as a digit of the code"},
    {C::SpaceInCode, "space-in-code",
     "a space among the code's digits counts as a digit"},
    {C::TabInCode, "tab-in-code",
     "a tab among the code's digits counts as a digit"},
    {C::LetterInCode, "letter-in-code",
     "a letter among the code's digits counts as a digit"},
    {C::SpaceAfterComma, "space-after-comma",
     "a space after the comma ends the operand before it starts: the operand is 0"},
    {C::TabAfterComma, "tab-after-comma",
     "a tab after the comma ends the operand before it starts: the operand is 0"},
    {C::OperandNotANumber, "operand-not-a-number",
     "the operand does not start with a digit or a minus sign: it is 0"},
    {C::NoOperand, "no-operand",
     "nothing after the comma: the operand is 0"},
    {C::OperandCut, "operand-cut",
     "the operand ends at a character glued to it and the rest of the line is ignored"},
    {C::NoteStartsWithNumber, "note-starts-with-number",
     "a note that starts with a number: the number is part of the ignored note, not the operand"},
    {C::MisplacedMinus, "misplaced-minus",
     "a minus sign inside a number makes the whole number negative"},
    {C::NumberWraps, "number-wraps",
     "a number past 32 bits wraps round"},
    {C::NulByte, "nul-byte",
     "the program reads a line only up to a NUL byte"},
    {C::LineTooLong, "line-too-long",
     "a line over 127 characters is cut: the rest is skipped"},
    {C::TooManyLines, "too-many-lines",
     "a script over 128 lines: the lines past 128 are never loaded"},
    {C::InvalidOperation, "invalid-operation",
     "an invalid step: it writes nothing and logs an error each time it runs"},
    {C::NoSuchRegister, "no-such-register",
     "a step writes register 64 to 99, which does not exist: it logs an error"},
    {C::NegativeCode, "negative-code",
     "a negative code: the step is invalid, with the side effects that still happen"},
    {C::FrameOutOfRange, "frame-out-of-range",
     "frame is set to a slot outside 1 to 27: drawn as a white rectangle"},
    {C::FrameMissing, "frame-missing",
     "frame is set to a slot whose file did not load: drawn as a white rectangle"},
    {C::StepOutOfRange, "step-out-of-range",
     "a jump to a step outside 0 to 127"},
    {C::SlotOutOfRange, "slot-out-of-range",
     "a script switch to a slot outside 0 to 63"},
    {C::EmptySlot, "empty-slot",
     "a script switch to a slot no script fills"},
    {C::EntryOutOfRange, "entry-out-of-range",
     "entry is set to a step outside 0 to 127"},
    {C::ScriptWithoutEntry, "script-without-entry",
     "a script switch without entry set first: another script decides where the new one starts"},
    {C::RunsPastEnd, "runs-past-end",
     "the script runs past its last line"},
    {C::LoopWithoutWait, "loop-without-wait",
     "a loop with no positive wait: the program hangs in it"},
    {C::InheritsSpeed, "inherits-speed",
     "the script waits before it sets its speeds: it moves by the speeds it came in with"},
    {C::RunLimit, "run-limit",
     "the scripts reach more states than the checker runs through: past that point nothing was checked"},
    {C::FrameNeverShown, "frame-never-shown",
     "a frame set here is replaced before any tick is waited: it is never drawn"},
    {C::Unreached, "unreached",
     "no run reaches these lines"},
    {C::FrameUnused, "frame-unused",
     "no script ever shows these frame slots"},
    {C::Drift, "drift",
     "with no key held, each pass of a loop moves the character until it leaves the screen"},
    {C::SpeedJump, "speed-jump",
     "a speed write with no nudge next to it makes the character jump"},
    {C::Stride, "stride",
     "the walk moves the character more or less than the frames' feet step"},
    {C::JumpOffByOne, "jump-off-by-one",
     "a loop's jump goes on after its first frame line, shown in the first pass only"},
    {C::Bom, "bom",
     "a UTF-8 byte-order mark is read as part of the first line"},
    {C::CtrlZ, "ctrl-z",
     "a Ctrl+Z byte: the Windows program stops reading the script there"},
    {C::CaseMismatch, "case-mismatch",
     "a file there only with other letter case: Windows loads it, Linux does not"},
    {C::Utf16, "utf-16",
     "a script saved as UTF-16: every line is read only up to its first NUL byte"},
    {C::CrLineEnds, "cr-line-ends",
     "lines ended by CR alone: the program ends lines only at LF"},
    {C::WideComma, "wide-comma",
     "a look-alike comma (full-width, ideographic, small or Arabic) is not a comma"},
    {C::NoBreakSpace, "no-break-space",
     "a no-break space in the code or right after the comma counts as a character"},
    {C::CountWithUnit, "count-with-unit",
     "a count with its unit glued on where the code goes (44ticks,1)"},
    {C::FrameSetTwice, "frame-set-twice",
     "frame is set twice with no wait between: only the last shows"},
    {C::WalkDrift, "walk-drift",
     "with the walk key held, each walk cycle moves the character up or down"},
    {C::FrameNameTypo, "frame-name-typo",
     "a missing frame file is there under a name one character from its own"},
    {C::ScriptNameTypo, "script-name-typo",
     "a missing script file is there under a name one character from its own"},
    {C::FrameMissingFile, "frame-missing-file",
     "a frame file is missing: its frame shows as a white rectangle"},
    {C::FrameUnreadable, "frame-unreadable",
     "a frame file cannot be read: its frame shows as a white rectangle"},
    {C::FrameRefused, "frame-refused",
     "the program refuses a frame file: its frame shows as a white rectangle"},
    {C::FrameUpsideDown, "frame-upside-down",
     "a frame file stored top row first: shown upside down"},
    {C::FrameLooksFlipped, "frame-looks-flipped",
     "a frame looks upside down next to the others"},
    {C::FrameSize, "frame-size",
     "a frame not 128 x 128: stretched to 128 x 128"},
    {C::FrameNoAlpha, "frame-no-alpha",
     "a 24-bit frame among 32-bit ones: it has no transparency"},
    {C::TestImageMissing, "test-image-missing",
     "the start-up test image is missing: it is never shown"},
    {C::TestImageUnreadable, "test-image-unreadable",
     "the start-up test image is one SOIL does not read: it is never shown"},
};
// The header declares the array without a bound, so std::size works only here, where the
// initializer fixes the length; other files need this count to walk the table. It is a constant
// expression, so it is set before any run-time initializer in another file could use it.
const size_t kFindingCodeCount = std::size(kFindingCodes);

namespace {

// Walks the rows at compile time and stops at the first one whose code differs from its index. A
// row left out in the middle moves each later row up by one, so the row that takes its place is
// the one that fails; a row entered twice fails at its second copy.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < std::size(kFindingCodes); ++i) {
        // The cast is needed because an enum class does not convert to a number by itself.
        // Comparing with i works because no enumerator is given an explicit value, so they count
        // up from 0 in the order declared.
        if (static_cast<size_t>(kFindingCodes[i].code) != i) return false;
    }
    // Getting here speaks only for the rows present: an enumerator past the last row is not seen
    // by this loop, which is why the row count has an assertion of its own.
    return true;
}
// Evaluated by the compiler, so the check costs nothing at run time; a false result stops the
// build with this text.
static_assert(InEnumOrder(), "the rows of the finding codes follow the enum");
// The last enumerator's value plus one is the number of enumerators, as they count from 0. The
// line names that enumerator, so a code added after TestImageUnreadable has to take its place
// here, or the new one goes uncounted.
static_assert(std::size(kFindingCodes) == static_cast<size_t>(C::TestImageUnreadable) + 1, "one row per finding code");

// The one lookup behind both accessors. The reference is to an element of the static table, so it
// stays valid for as long as the program runs.
const FindingCodeInfo& Row(FindingCode code) {
    const size_t i = static_cast<size_t>(code);
    // An enum class can hold any int through a cast, so the index is bounded before use. A value
    // past the end gives row 0, and so does a negative one: -1 becomes the largest size_t and
    // fails the same test. The caller then gets the text of script-missing, with nothing to tell
    // it from a real one.
    return kFindingCodes[i < kFindingCodeCount ? i : 0];
}

}  // namespace

// The pointer is to a string literal: the caller does not free it and may keep it. Each row has a
// name, so it is not null, which the stream operator in codes.h relies on when it prints it.
const char* CodeName(FindingCode code) { return Row(code).name; }
// Describes the kind of finding in general; the wording for one particular line is in
// Finding::message. The pointer lives as long as the one from CodeName.
const char* CodeSummary(FindingCode code) { return Row(code).summary; }
