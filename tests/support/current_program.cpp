// Linked into every test binary: the program's own state is current from the start, as it is in
// the program, so a test may call any of its functions; a test that wants a state of its own makes
// one current (OwnState, support.h).
#include "app/program_state.h"

namespace {

const bool programCurrent = (SetCurrentProgram(&program), true);

}  // namespace
