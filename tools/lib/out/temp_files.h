// The temporary files a tool has open, removed when it is stopped by SIGTERM or SIGINT. A tool
// that ends its run on its own when asked to stop (StopWhenAsked, or a handler of its own there
// before, as SDL's in the viewer) gets a first signal as a request; any other, and any tool given
// a second signal, removes its temporary files and dies of it.
#ifndef STAGE_TOOLS_LIB_OUT_TEMP_FILES_H
#define STAGE_TOOLS_LIB_OUT_TEMP_FILES_H

// Notes a temporary file for removal at a stop (and puts the handlers in place); false when
// too many are open at once (the file is then not made).
bool KeepTemp(const char* path);
// Forgets a temporary file renamed into place or removed.
void ForgetTemp(const char* path);

// From now on, a first SIGTERM or SIGINT only asks the tool to stop: StopAsked() says so.
void StopWhenAsked();
// The signal that asked to stop (SIGTERM or SIGINT), or 0.
int StopAsked();

#endif
