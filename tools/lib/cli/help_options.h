// The help options a platform adds to -h and --help: /? on Windows, none elsewhere.
#ifndef STAGE_TOOLS_LIB_CLI_HELP_OPTIONS_H
#define STAGE_TOOLS_LIB_CLI_HELP_OPTIONS_H

#include <string>

bool IsPlatformHelpOption(const std::string& arg);

#endif
