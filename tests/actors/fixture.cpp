// The temp-dir fixture and small builders shared by the actors tests.
#include "fixture.h"

#include <unistd.h>

#include "input/keys.h"

// Gives each actors test its own working directory and builds the scripts and records it runs on.
// SetUp notes the old directory before it enters the temp one, and TearDown goes back there; the
// file and log helpers work on paths under dir_. ResetState lets a single test run many cases,
// each from fresh state.
void ResetState() {
    CurrentActors() = Actors{};
    CurrentScripts() = Scripts{};
    CurrentKeys() = KeyTables{};
}

void ActorsTest::SetUp() {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd_ = cwd;
    dir_ = temp_.path();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void ActorsTest::TearDown() {
    // Empty when getcwd failed: googletest runs TearDown even after a fatal failure in SetUp.
    if (!oldCwd_.empty()) {
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    }
}

void ActorsTest::WriteFile(const std::string& relPath, const std::string& bytes) {
    ::WriteFile(dir_ + "/" + relPath, bytes);
}

std::string ActorsTest::ReadFile(const std::string& relPath) const { return ::ReadFile(dir_ + "/" + relPath); }

std::vector<std::string> ActorsTest::LogLines() const { return ReadLines(dir_ + "/debug.log"); }

int ActorsTest::CountLog(const std::string& line) const {
    int n = 0;
    for (const std::string& l : LogLines()) n += l == line;
    return n;
}

Script MakeScript(const std::vector<std::pair<int, int>>& steps) {
    Script s = {};
    // Steps past SCRIPT_STEPS are dropped; those not given stay 0,0.
    for (size_t i = 0; i < steps.size() && i < SCRIPT_STEPS; ++i) {
        s.codes[i] = steps[i].first;
        s.operands[i] = steps[i].second;
    }
    return s;
}

WinObject StartRecord() {
    WinObject o = {};
    o.r[reg::frame] = 1;
    o.r[reg::posX] = 100;
    o.r[reg::posY] = 54;
    o.r[reg::facing] = 1;
    o.r[reg::turnOffX] = 16;
    o.r[reg::drawWidth] = 128;
    o.r[reg::drawHeight] = 128;
    return o;
}
