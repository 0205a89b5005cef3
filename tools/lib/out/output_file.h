// The tools' output files, one rule for all of them. A path that is, or leads by a link to, a
// character device or a FIFO is written through as it is (a FIFO only when something reads it).
// Any other path that exists and is not a regular file (a folder, a socket, a block device) is
// refused. Everything else is written to a temporary file made afresh beside the path (in the
// same folder, so the rename stays on one file system) and renamed over the path only when every
// write succeeded: a failed, refused or stopped run leaves what was there whole, and a symbolic
// link at the path is replaced by the new file, never written through. Folders missing on the
// path are made first (tools/lib/out/folders.h).
#ifndef STAGE_TOOLS_LIB_OUT_OUTPUT_FILE_H
#define STAGE_TOOLS_LIB_OUT_OUTPUT_FILE_H

#include <cstdio>
#include <string>

// path made absolute against the current directory, so that an output opened before a change of
// directory is still put in its place.
std::string AbsoluteOutput(const std::string& path);

// Opens path's output by the rule above: a descriptor open for writing, with temp set to the
// temporary file's name, or empty when the path is written through. -1 when it cannot be, with
// why saying so in a few words ("is a folder, not a file", "is a FIFO that nothing reads", ...).
// The temporary file is made with O_CREAT | O_EXCL | O_NOFOLLOW and mode 0666 less the umask.
int OpenOutputFd(const std::string& path, std::string& temp, std::string& why);
// The why of the last output that could not be opened, for the tools' one-line refusals:
// "PATH: cannot create the trace file (it is a folder)".
const std::string& LastOutputError();
// True when that output was refused by the rule (a folder, a FIFO that nothing reads, ...)
// rather than failing to be made; the tools exit with status 2 for it.
bool LastOutputRefused();
// Why the rule refuses path before anything is opened (a folder, a block device, a socket in its
// place), or "": for the tools that check their outputs at start and open them later.
std::string OutputRefusal(const std::string& path);
// Renames temp over path (nothing to do when temp is empty); on failure removes temp. True when
// path now holds it.
bool MoveIntoPlace(const std::string& temp, const std::string& path);
// Removes temp (when not empty): path keeps what it held.
void DropTemp(const std::string& temp);

struct OutputFile {
    std::FILE* f = nullptr;   // the temporary file (or the path written through), open for writing
    std::string path;
    std::string temp;         // empty when written through
    std::string error;        // why OpenOutput failed
};

// Opens the output for path with fopen's mode ("wb" or "w"); false when it cannot be, with
// out.error set.
bool OpenOutput(OutputFile& out, const std::string& path, const char* mode);
// Flushes and closes the output and, when ok and every write succeeded, renames the temporary file
// over the path; otherwise removes it. True when the path now holds the complete file.
bool CommitOutput(OutputFile& out, bool ok = true);
// Closes and removes the temporary file: the path keeps what it held.
void AbandonOutput(OutputFile& out);

// Flushes the standard output; when it or any earlier write to it failed (a full disk, a closed
// pipe), says so on the standard error as "PROGRAM: ..." and returns false.
bool StdoutWritten(const char* program);

#endif
