// Handle traffic as the engine and the language make it: many small blocks
// allocated, grown a little at a time and freed.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/mem/handles.h"

static void AllocFreeSmall(benchmark::State& state) {
  for (auto _ : state) {
    Handle h = AllocHandle(int32_t(state.range(0)));
    benchmark::DoNotOptimize(*h);
    FreeHandle(h);
  }
}
BENCHMARK(AllocFreeSmall)->Arg(16)->Arg(256)->Arg(4096);

static void GrowByAppending(benchmark::State& state) {
  for (auto _ : state) {
    Handle h = AllocHandle(0);
    for (int32_t n = 1; n <= state.range(0); ++n) ResizeHandle(h, n * 8);
    FreeHandle(h);
  }
}
BENCHMARK(GrowByAppending)->Arg(1000);

static void ManyLiveHandles(benchmark::State& state) {
  std::vector<Handle> live(size_t(state.range(0)));
  for (auto _ : state) {
    for (auto& h : live) h = AllocHandle(32);
    for (auto& h : live) FreeHandle(h);
  }
}
BENCHMARK(ManyLiveHandles)->Arg(10000);
