// What every tool's command line shares: its option table printed as help, the nearest option to
// a mistyped one, the help options, and the one-line refusal of a folder that is no run folder.
#ifndef STAGE_TOOLS_LIB_CLI_COMMAND_LINE_H
#define STAGE_TOOLS_LIB_CLI_COMMAND_LINE_H

#include <cstdio>
#include <string>
#include <vector>

// One row of a tool's option table: "--name VALUE  help". A VALUE in lower case is the one word
// the option takes on that row (--format text, --format json: one row each); in upper case it
// names what is given (DIR, FILE, N). Null for an option without a value.
struct OptionRow {
    const char* name;
    const char* value;
    const char* help;
};

// The rows as the help lists them: two spaces, the name and value padded to WIDTH, the help
// (a help of several lines goes on under its first).
void PrintOptionRows(FILE* out, const std::vector<OptionRow>& rows, int width);

// The option a mistyped one most likely meant ("--werorr", "-werror", "--wer": --werror), or ""
// when none is near enough to name.
std::string NearestOption(const std::string& given, const std::vector<OptionRow>& rows);

// "unknown option "--werorr" (did you mean --werror? see --help)", or without the guess.
std::string UnknownOption(const std::string& given, const std::vector<OptionRow>& rows);

// -h and --help everywhere; /? too on Windows.
bool IsHelpOption(const std::string& arg);

// Why DIR cannot be run, checked, shown, recorded or imported into: it does not exist, is no
// folder, or holds none of Scripts/, Data/ and PNG9/. "" for a run folder. One line, naming DIR.
std::string RunFolderProblem(const std::string& dir);

#endif
