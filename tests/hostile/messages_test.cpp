// Messages that say what they are about: a sheet's empty or non-numeric rectangle, a key
// timeline's invisible bytes (a byte order mark, a NUL) and CR-only line ends, "--" ending the
// options, and stage-check's switch to an empty slot saying what the run logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

struct ToolResult {
    int status;
    std::string err;
    std::string out;
};

// A tool of the build run through the shell in dir; args are passed as they are (quoted here).
ToolResult Tool(const std::string& dir, const std::string& tool, const std::vector<std::string>& args) {
    std::string command = "cd '" + dir + "' && '" + BuildPath(tool) + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    const std::string err = dir + "/tool.err", out = dir + "/tool.out";
    const int status = RunCommand(command + " >'" + out + "' 2>'" + err + "'");
    return {status, ReadFile(err), ReadFile(out)};
}

TEST(Messages, ASheetsRectangleSaysWhatIsWrongWithIt) {
    TempDir dir;
    CopyAssets(dir / "run");
    struct Case {
        const char* frame;
        const char* message;
    } cases[] = {
        {R"({"x": 0, "y": 0, "w": 0, "h": 0})", "its rectangle 0,0 0 × 0 is empty: a frame is at least 1 × 1 pixels"},
        {R"({"x": 0, "y": 1e308, "w": 8, "h": 8})", "its \"frame\" has \"y\": 1e+308, not a whole number of pixels"},
        {R"({"x": 0, "y": 0, "w": 8})", "its \"frame\" has no \"h\""},
        {R"("here")", "its \"frame\" is \"here\", not an object {x, y, w, h}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        WriteFile(dir / "sheet.json", std::string(R"({"frames": {"hk01_01": {"frame": )") + c.frame + "}}}");
        ToolResult r = Tool(dir.path(), "stage-frames",
                     {"import", "--into", "run", "--sheet", SourcePath("assets/PNG9/hk01_01.png"), "--json", "sheet.json"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Messages, ATimelinesInvisibleBytesAndLineEndsAreNamed) {
    TempDir dir;
    CopyAssets(dir / "run");
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"a byte order mark", "\xEF\xBB\xBF" "1 down A\n", R"(keys.txt:1: expected a tick number from 1 to 4294967295, found "\uFEFF1")"},
        {"a NUL inside a word", std::string("1 down A\0B\n", 11), R"(keys.txt:1: unknown key "A\0B")"},
        {"a control byte and a quote", "1 down \"A\x01\n", R"(keys.txt:1: unknown key "\"A\x01")"},
        {"CR-only line ends", "1 down A\r2 up A\r", "keys.txt:1: a carriage return inside the line: this file's lines end with CR alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "keys.txt", c.text);
        ToolResult r = Tool(dir.path(), "stage-record", {"--dir", "run", "--ticks", "5", "--keys", "keys.txt"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // CR LF line ends are ordinary ones.
    WriteFile(dir / "keys.txt", "1 down A\r\n2 up A\r\n");
    EXPECT_EQ(Tool(dir.path(), "stage-record", {"--dir", "run", "--ticks", "5", "--keys", "keys.txt"}).status, 0);
}

TEST(Messages, DoubleDashEndsTheOptions) {
    TempDir dir;
    CopyAssets(dir / "-data");
    // A folder named like an option, after "--".
    ToolResult check = Tool(dir.path(), "stage-check", {"--", "-data"});
    EXPECT_EQ(check.status, 0) << check.err;
    ToolResult contact = Tool(dir.path(), "stage-frames", {"contact", "--from", "-data", "--", "-sheet.png"});
    EXPECT_EQ(contact.status, 0) << contact.err;
    EXPECT_TRUE(PathExists(dir / "-sheet.png"));
    EXPECT_EQ(Tool(dir.path(), "stage-record", {"--dir", "-data", "--ticks", "2", "--"}).status, 0);
    ToolResult extra = Tool(dir.path(), "stage-record", {"--dir", "-data", "--", "more"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("takes no arguments after the options, got \"more\""), std::string::npos) << extra.err;
}

// The controls start the idle script again every tick, the walk script every tick a walk key is
// held: a switch from either to an empty slot logs its 128 lines every tick, and stage-check says
// so; from the turn script, once. Checked against what the run logs.
TEST(Messages, AnEmptySlotsMessageSaysWhatTheRunLogs) {
    TempDir dir;
    CopyAssets(dir / "run");
    WriteFile(dir / "run/Scripts/scr_idle.txt", "104,5\n101,1\n");
    ToolResult check = Tool(dir.path(), "stage-check", {"run"});
    EXPECT_NE(check.out.find("the controls start the idle script again every tick, so each character that runs it logs "
                             "128 lines \"Error: Invalid script action format.\" and one \"Error: Script step out of "
                             "range.\" a tick"),
              std::string::npos)
        << check.out;
    ToolResult run = Tool(dir.path(), "stage-record", {"--dir", "run", "--ticks", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    int invalid = 0, range = 0;
    for (const std::string& line : ReadLines(dir / "run/debug.log")) {
        invalid += line == "Error: Invalid script action format.";
        range += line == "Error: Script step out of range.";
    }
    EXPECT_EQ(invalid, 128 * 3 * 3) << "128 lines a tick for each of the 3 characters, 3 ticks";
    EXPECT_EQ(range, 3 * 3);
}

}  // namespace
