// The checker's table of broken folders: each a copy of the shipped data with a few files
// changed, and the one finding it must give. Used by the checker's tests and, through
// check_case_folders, by the web page's test of the checker in the page.
#ifndef STAGE_TESTS_CHECK_CHECK_CASES_H
#define STAGE_TESTS_CHECK_CHECK_CASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/check/check.h"

std::vector<uint8_t> Bytes(const std::string& s);

extern const char* const kIdle;
extern const char* const kWalk;
extern const char* const kTurn;
extern const std::string kMissing;   // the file is removed instead
extern const std::string kFolder;    // a folder stands in its place

struct FileBytes {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct Case {
    const char* what;
    std::vector<FileBytes> files;   // written over a copy of assets/
    std::string file;
    int line;
    int column;
    Severity severity;
    FindingCode code;
    std::string says;               // a piece of the message, "" for none
};

std::vector<Case> CheckCases();

// dir made a copy of assets/ with files written over it (removed, or a folder in their place, as
// their bytes say); false when a file could not be written.
bool MakeCaseFolder(const std::string& dir, const std::vector<FileBytes>& files);

#endif
