/*
 * Steps one process-wide seed and derives each number from its low 16 bits; the seed carries over
 * between calls without a lock.
 */
#include "platform/base/random_number.h"

namespace {
int32_t seed = 1;
}

int16_t RandomNumber() {
  // Park and Miller's minimal standard generator (modulus 2^31 - 1).
  seed = int32_t((int64_t(seed) * 16807) % 2147483647);
  // From seed 1 the first state is 16807, giving 16807 - 32768 = -15961.
  int32_t v = (seed & 0xFFFF) - 32768;
  return int16_t(v == -32768 ? 0 : v);
}

void SetRandomSeed(int32_t s) {
  s %= 2147483647;
  // The remainder keeps the sign of s, so -1 becomes 2147483646. A state of 0 would stay 0
  // forever, hence the replacement by 1.
  if (s < 0) s += 2147483647;
  seed = s == 0 ? 1 : s;
}
