// The picture fuzz target (tests/platform/qd/fuzz) replayed in the optimised
// build: the committed corpus and the same fixed-seed mutations as its test,
// each input held to the optimised build's limit of drawing time (100 ms
// into a 160 x 120 port), an abort naming the input that passes it.
#include "tests/fuzz/fuzz_replay.h"

extern "C" int QzFuzzOneInput_pictures(const uint8_t* bytes, size_t size);

const FuzzReplayTarget kFuzzReplayTargets[] = {
    {"pictures", &QzFuzzOneInput_pictures},
    {nullptr, nullptr},
};
