// Helpers for the data tests: fresh temp folders, running the built tools, reading the files
// they write (bytes, PNG pixels, the register trace).
#ifndef STAGE_TESTS_ASSETS_RUN_FILES_H
#define STAGE_TESTS_ASSETS_RUN_FILES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A new empty folder under /tmp, removed with everything in it when the value goes away.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

std::string BuildPath(const std::string& name);    // in the build folder
std::string SourcePath(const std::string& name);   // in the source tree
// Runs a command line through the shell; returns its exit status, -1 if it did not exit.
int RunCommand(const std::string& command);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);
bool WriteString(const std::string& path, const std::string& text);
// 8-bit RGB or RGBA PNG as RGBA, top row first.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Copies the committed assets/ (Scripts, Data, PNG9) into dir.
void CopyAssets(const std::string& dir);

// One row of a stage-record trace.
struct TraceRow {
    int tick;
    int obj;
    std::array<int32_t, 64> r;
};
bool ReadTrace(const std::string& path, std::vector<TraceRow>& rows);

#endif
