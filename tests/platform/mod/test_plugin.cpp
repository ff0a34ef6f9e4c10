// A plug-in for the loader's tests: one named export and two ordinals. It
// uses libc, so that the tests can check that libc's symbols are not taken
// for its exports.
#include <cstdint>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t TestAnswer() { return std::abs(-42); }
EXPORT int32_t qz_ordinal_1() { return 1; }
EXPORT int32_t qz_ordinal_2() { return 2; }
