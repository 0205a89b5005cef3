// The loader: reads the script files into the script table at start-up, one line of a file one
// step ("code,operand"), and, for tools, each line as it takes it.
#ifndef STAGE_ACTORS_LOADER_H
#define STAGE_ACTORS_LOADER_H

#include <cstddef>

#include "actors/script.h"

bool FileExists(const char* path);
// Reads a script file, or counts a failure (scrLoadFail) and gives s_def when it cannot be read.
Script LoadScript(const char* path);
// Sees each line as the loader takes it, for tools that place what a line became: the step it
// fills, the bytes kept in Line (length of them, with the line end, at most LINE_SIZE - 1) and how
// many bytes of a longer line were skipped after them (its LF included).
typedef void (*ScriptLineVisitor)(int step, const char* line, int length, size_t skipped, void* user);
// LoadScript, calling visit (when not null) after each line is parsed.
Script LoadScriptLines(const char* path, ScriptLineVisitor visit, void* user);
// Start-up: loads the idle, walk and turn files into slots 0, 2 and 3.
void LoadScripts();

#endif
