// The idle, walk and turn script files, built from the numbers in motion.h.
#ifndef STAGE_ASSETGEN_SCRIPTS_H
#define STAGE_ASSETGEN_SCRIPTS_H

#include <string>

// File texts: one "code,operand note" line per step, LF line ends.
std::string IdleScript();
std::string WalkScript();
std::string TurnScript();

#endif
