// Every finding's code and its one-line text, in one table: the checker reports by these codes,
// its JSON names them, docs/stage-check.md lists them (a test compares) and the page has them.
#ifndef STAGE_TOOLS_LIB_CHECK_CODES_H
#define STAGE_TOOLS_LIB_CHECK_CODES_H

#include <cstddef>
#include <ostream>

enum class FindingCode {
    ScriptMissing,
    ScriptUnreadable,
    BlankLine,
    CommentLine,
    NoComma,
    EmptyCode,
    SpaceBeforeComma,
    TabBeforeComma,
    SpaceInCode,
    TabInCode,
    LetterInCode,
    SpaceAfterComma,
    TabAfterComma,
    OperandNotANumber,
    NoOperand,
    OperandCut,
    NoteStartsWithNumber,
    MisplacedMinus,
    NumberWraps,
    NulByte,
    LineTooLong,
    TooManyLines,
    InvalidOperation,
    NoSuchRegister,
    NegativeCode,
    FrameOutOfRange,
    FrameMissing,
    StepOutOfRange,
    SlotOutOfRange,
    EmptySlot,
    EntryOutOfRange,
    ScriptWithoutEntry,
    RunsPastEnd,
    LoopWithoutWait,
    InheritsSpeed,
    RunLimit,
    FrameNeverShown,
    Unreached,
    FrameUnused,
    Drift,
    SpeedJump,
    Stride,
    JumpOffByOne,
    Bom,
    CtrlZ,
    CaseMismatch,
    Utf16,
    CrLineEnds,
    WideComma,
    NoBreakSpace,
    CountWithUnit,
    FrameSetTwice,
    WalkDrift,
    FrameNameTypo,
    ScriptNameTypo,
    FrameMissingFile,
    FrameUnreadable,
    FrameRefused,
    FrameNotTga,
    FrameUpsideDown,
    FrameLooksFlipped,
    FrameLooksMirrored,
    FrameOpaque,
    FrameMisplaced,
    FrameSize,
    FrameNoAlpha,
    TestImageMissing,
    TestImageUnreadable,
};

struct FindingCodeInfo {
    FindingCode code;
    const char* name;     // the stable identifier: "space-after-comma"
    const char* summary;  // what it means, in one line
};

// The table, in the order of the enum.
extern const FindingCodeInfo kFindingCodes[];
extern const size_t kFindingCodeCount;

// The code's stable identifier and its one-line text.
const char* CodeName(FindingCode code);
const char* CodeSummary(FindingCode code);

// Prints the identifier, for test messages.
inline std::ostream& operator<<(std::ostream& out, FindingCode code) { return out << CodeName(code); }

#endif
