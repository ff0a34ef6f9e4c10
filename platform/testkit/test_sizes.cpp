/*
 * Picks a test size by environment variable; unset, empty and "0" mean quick.
 */
#include "platform/testkit/test_sizes.h"

#include <cstdlib>
#include <cstring>

int32_t TestSize(int32_t quick, int32_t full) {
  const char* value = std::getenv("QZ_TEST_FULL");
  return value && *value && std::strcmp(value, "0") != 0 ? full : quick;
}
