// Test support: sizes of the large cases.
//
// A few cases load tens of thousands of records to catch faults that only
// show past a page, a batch or a tree level. Under the sanitizers their full
// sizes take minutes; by default they run at a size that still crosses those
// boundaries, and with QZ_TEST_FULL=1 in the environment at the full size
// (`make test-full`).
#pragma once

#include <cstdint>

// `quick` normally, `full` when QZ_TEST_FULL is set to anything but "0".
int32_t TestSize(int32_t quick, int32_t full);
