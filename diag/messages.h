// Every text the program writes to "debug.log", defined once: the log's own lines and the
// interpreter's errors. Tools and tests compare against these.
#ifndef STAGE_DIAG_MESSAGES_H
#define STAGE_DIAG_MESSAGES_H

constexpr char kLogHeader[] = "Debugging Log:\n";
constexpr char kLogRequired[] = "* Required scripts:\n- scr_idle.txt\n- scr_turn.txt\n- scr_walk.txt\n";
constexpr char kLogAllLoaded[] = "All scripts loaded successfully.\n";
constexpr char kLogFailedOne[] = "Failed to load 1 script.\n";
// Two or more failures: kLogFailedMany, the count, then kLogFailedManyEnd.
constexpr char kLogFailedMany[] = "Failed to load ";
constexpr char kLogFailedManyEnd[] = " scripts.\n";
constexpr char kLogEnd[] = "End of log.\n";
// On the standard error when another run in the same folder holds its debug.log.
constexpr char kLogTaken[] = "debug.log: another run in this folder is writing it; this run's messages are not logged\n";

constexpr char kErrInvalidAction[] = "Error: Invalid script action format.\n";
constexpr char kErrStepOutOfRange[] = "Error: Script step out of range.\n";
constexpr char kErrNoWait[] = "Error: Script runs without a wait.\n";

#endif
