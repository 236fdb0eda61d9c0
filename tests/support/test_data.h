// Where the tests' data lives: the source tree's tests/ folder, or a copy
// of it named by RERE_TEST_DATA in the environment, for a test program run
// where the source tree is not (the terminal matrix's relay in a virtual
// machine).
#pragma once

#include <string>
#include <string_view>

namespace rere::testing {

// The path of `relative` (as "screens/start.txt") in the tests' data.
std::string testDataPath(std::string_view relative);

}  // namespace rere::testing
