// stage-check's two outputs: compiler-style text with the line and a caret, and one JSON document.
#ifndef STAGE_TOOLS_LIB_CHECK_OUTPUT_H
#define STAGE_TOOLS_LIB_CHECK_OUTPUT_H

#include <cstdio>
#include <string>

#include "tools/lib/check/check.h"

const char* SeverityName(Severity s);
// A file of the folder as a tool prints it, as compilers do: the folder as the user gave it joined
// with the file's path in it, so that the place opens from where the tool ran:
// "mydata/Scripts/scr_walk.txt" for the folder "mydata" (or "mydata/"), "Scripts/scr_walk.txt" for ".".
std::string PrintedPath(const std::string& folder, const std::string& file);
// "FILE:LINE:COL: error: message", or "FILE: error: message" for a finding about the whole file,
// FILE as PrintedPath gives it.
std::string FindingHeading(const Finding& f, const std::string& folder = ".");
// "FILE:LINE:COL: error: message", the line and a caret, for each finding.
void PrintFindings(std::FILE* out, const CheckResult& result, const std::string& folder = ".");
// The findings, then the summary line.
void PrintText(std::FILE* out, const CheckResult& result, const std::string& folder = ".");
// "2 errors, 1 warning in 3 scripts and 27 frames" (with notes when there are any).
std::string Summary(const CheckResult& result);
// {"version":1,"scripts":3,"frames":27,"errors":..,"warnings":..,"notes":..,"findings":[...]}; each
// finding's "file" is its path in the folder, "path" the path printed; with NAMES_FOLDER,
// "folder":FOLDER follows the version.
void PrintJson(std::FILE* out, const CheckResult& result, const std::string& folder = ".", bool namesFolder = false);
// s as a JSON string, quotes included.
std::string JsonString(const std::string& s);

#endif
