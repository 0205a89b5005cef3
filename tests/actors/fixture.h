// Shared test fixture for the characters and scripts: a fresh temp dir as working directory
// (so "Scripts/..." and "debug.log" land there) and a fresh program state of the test's own.
#ifndef STAGE_TESTS_ACTORS_FIXTURE_H
#define STAGE_TESTS_ACTORS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/character.h"
#include "actors/script.h"
#include "support/support.h"

class ActorsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file under the temp dir, creating its folder.
    void WriteFile(const std::string& relPath, const std::string& bytes);
    // The whole file under the temp dir, "" when missing.
    std::string ReadFile(const std::string& relPath) const;
    // debug.log split into lines (without their line ends).
    std::vector<std::string> LogLines() const;
    int CountLog(const std::string& line) const;

    std::string dir_;

private:
    TempDir temp_;
    std::string oldCwd_;
    OwnState state_;
};

// A script made of the given (code, operand) steps, the rest zero.
Script MakeScript(const std::vector<std::pair<int, int>>& steps);
// The starting record of slot 0 (as PlaceCharacters gives it).
WinObject StartRecord();
// The current characters, scripts and key tables back at their start value.
void ResetState();

#endif
