// The layer's pseudo-random numbers: one sequence for the process, started
// from a fixed seed so that a run can be repeated.
#pragma once

#include <cstdint>

// The next number of the sequence, -32767..32767.
int16_t RandomNumber();
// Restarts the sequence (a seed of 0 is taken as 1).
void SetRandomSeed(int32_t seed);
