// The debug log "debug.log": created afresh at start-up, held open by the run and appended to one
// message at a time.
#ifndef STAGE_DIAG_LOG_H
#define STAGE_DIAG_LOG_H

// The number that tells Log to write no number.
extern int lognull;

// Truncates "debug.log" and writes its header. Start-up calls it once, after the scripts are loaded.
// Until it is called, and from CloseLog on, messages go to the observer only.
void CreateLog();
// Lets the log go: the run's end calls it after "End of log.".
void CloseLog();
// Appends text, then *number in decimal unless it equals lognull, then a line end if asked.
void Log(const char* text, const int* number, bool newline);
// Appends *number in decimal, then text, then a line end if asked.
void Log(const int* number, const char* text, bool newline);

// Tools that show or place the messages (the recorder's report, the viewer) watch every Log
// call through one observer: it sees the text and the number as given, before the file is
// written and whether or not that write succeeds. Null (the default) watches nothing.
typedef void (*LogObserver)(const char* text, const int* number, void* user);
void SetLogObserver(LogObserver observer, void* user);

// A tool that runs the program's steps for what it learns of them, not as a run (the checker),
// keeps the log shut meanwhile: while a LogShut lives, Log writes nothing and the observer sees
// nothing. They nest.
class LogShut {
public:
    LogShut();
    ~LogShut();
    LogShut(const LogShut&) = delete;
    LogShut& operator=(const LogShut&) = delete;
};

#endif
