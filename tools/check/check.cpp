// stage-check's engine (placeholder until the checks land): finds nothing.
#include "tools/check/check.h"

CheckResult CheckFolder(const std::string&) { return CheckResult{{}, 0, 0}; }
