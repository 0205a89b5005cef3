// Consoles other than Windows': they take UTF-8 as it is.
#include "tools/check/console.h"

void PrepareConsole() {}
