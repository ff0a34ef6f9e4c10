// The table of fuzz targets a replay program runs (fuzz_replay_main.cpp): the
// build generates it for each program, ending with a null entry.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzReplayTarget {
  const char* name;
  int (*testOneInput)(const uint8_t* bytes, size_t size);
};

extern const FuzzReplayTarget kFuzzReplayTargets[];
