// What the test plug-in saw, read by the tests through its export
// "TestPackSeen".
#pragma once

#include <cstdint>

struct TestPackLog {
  uint32_t initWords[3];
  void* hostEntry;
  int16_t selectors[32];
  int32_t selectorCount;
  int32_t dataSeen;  // 1 when the data slot held what the package put there
};
