// The recorder's --report: every message the run logs as one JSON object a line, placed by tick,
// character and, for script errors, the script slot, step and FILE:LINE; start-up lines name
// each frame file the loader refused and why.
#ifndef STAGE_TOOLS_RECORD_REPORT_H
#define STAGE_TOOLS_RECORD_REPORT_H

#include <string>

// Creates the report file; false when it cannot be created.
bool OpenReport(const std::string& path);
// Writes the start-up lines for the run folder dir (its frames as the loader will take them)
// and starts watching the log. Call before the program starts, from the caller's directory.
void StartReport(const std::string& dir);
// The recorder presented tick index (0 for the start-up frame): later messages belong to the next.
void ReportPresented(unsigned index);
// Stops watching the log, flushes and closes, and puts the file in place; false when any write
// failed (true without a report; the path then keeps what it held).
bool CloseReport();
// Stops watching and closes without putting the file in place: for a run refused before it starts.
void AbandonReport();

#endif
