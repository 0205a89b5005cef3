// Elsewhere /? is a file name like any other: only -h and --help ask for the help.
#include "tools/lib/cli/help_options.h"

bool IsPlatformHelpOption(const std::string&) { return false; }
