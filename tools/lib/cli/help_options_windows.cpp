// Windows' own way to ask a command for its help: /?.
#include "tools/lib/cli/help_options.h"

bool IsPlatformHelpOption(const std::string& arg) { return arg == "/?"; }
