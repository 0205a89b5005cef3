// stage-check's two outputs: compiler-style text with the line and a caret, and one JSON document.
#ifndef STAGE_TOOLS_LIB_CHECK_OUTPUT_H
#define STAGE_TOOLS_LIB_CHECK_OUTPUT_H

#include <cstdio>
#include <string>

#include "tools/lib/check/check.h"

const char* SeverityName(Severity s);
// "FILE:LINE:COL: error: message", or "FILE: error: message" for a finding about the whole file.
std::string FindingHeading(const Finding& f);
// "FILE:LINE:COL: error: message", the line and a caret, for each finding.
void PrintFindings(std::FILE* out, const CheckResult& result);
// The findings, then the summary line.
void PrintText(std::FILE* out, const CheckResult& result);
// "2 errors, 1 warning in 3 scripts and 27 frames" (with notes when there are any).
std::string Summary(const CheckResult& result);
// {"version":1,"scripts":3,"frames":27,"errors":..,"warnings":..,"notes":..,"findings":[...]};
// with a FOLDER, "folder":FOLDER follows the version.
void PrintJson(std::FILE* out, const CheckResult& result, const std::string& folder = "");
// s as a JSON string, quotes included.
std::string JsonString(const std::string& s);

#endif
