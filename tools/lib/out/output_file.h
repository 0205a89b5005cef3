// The tools' output files, never lost: each is written to a temporary file beside its path (in
// the same folder, so the rename stays on one file system) and renamed over the path only when
// every write succeeded. A failed or refused run leaves what was there whole, and a symbolic link
// at the path is replaced by the new file, never written through.
#ifndef STAGE_TOOLS_LIB_OUT_OUTPUT_FILE_H
#define STAGE_TOOLS_LIB_OUT_OUTPUT_FILE_H

#include <cstdio>
#include <string>

#include "tools/lib/out/folders.h"

// path made absolute against the current directory, so that an output opened before a change of
// directory is still put in its place.
std::string AbsoluteOutput(const std::string& path);
// The temporary file for path: ".NAME.PID.tmp" in path's folder.
std::string TempBeside(const std::string& path);

// Renames temp over path; on failure removes temp. True when path now holds it.
bool MoveIntoPlace(const std::string& temp, const std::string& path);

struct OutputFile {
    std::FILE* f = nullptr;   // the temporary file, open for writing
    std::string path;
    std::string temp;
    std::string why;          // when OpenOutput failed: what was in the way
};

// Creates the temporary file for path with fopen's mode ("wb" or "w"); false when it cannot be.
bool OpenOutput(OutputFile& out, const std::string& path, const char* mode);
// Flushes and closes the temporary file and, when ok and every write succeeded, renames it over
// the path; otherwise removes it. True when the path now holds the complete file.
bool CommitOutput(OutputFile& out, bool ok = true);
// Closes and removes the temporary file: the path keeps what it held.
void AbandonOutput(OutputFile& out);

// Flushes the standard output; when it or any earlier write to it failed (a full disk, a closed
// pipe), says so on the standard error as "PROGRAM: ..." and returns false.
bool StdoutWritten(const char* program);

#endif
