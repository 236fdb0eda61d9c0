/*
 * Joins a relative path to the environment's folder or, when that is unset or empty, to the
 * compiled-in one.
 */
#include "tests/support/test_data.h"

#include <cstdlib>

namespace rere::testing {

std::string testDataPath(std::string_view relative) {
    const char* copy = std::getenv("RERE_TEST_DATA");
    const std::string folder = copy != nullptr && *copy != '\0' ? copy : RERE_TEST_DATA;
    return folder + "/" + std::string(relative);
}

}  // namespace rere::testing
