// The shipped scripts with one mistake of a writer's made in them, for tests of the checker.
#ifndef STAGE_TESTS_CHECK_SHIPPED_H
#define STAGE_TESTS_CHECK_SHIPPED_H

#include <string>

// assets/FILE with the first line that starts with `from` (every such line with every = true)
// starting with `to` instead; the file as it is for an empty `from`.
std::string Shipped(const char* file, const std::string& from = "", const std::string& to = "", bool every = false);

#endif
