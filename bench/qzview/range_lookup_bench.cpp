// Finding the attribute range of a cell in a sheet's range map, by walking
// its entries (the map before it has an index) and through its index, over
// maps of 100 to 10000 ranges in three layouts:
//   blocks: a square of disjoint 4 x 4 blocks, lookups inside it;
//   rows:   one range per row over every column (row styles), lookups in them;
//   misses: the blocks, lookups in cells beside them that no range holds.
// Each iteration is 1024 lookups at cells drawn once beforehand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "plugins/qzview/model/cx_range_map.h"

namespace {

enum Layout { kBlocks, kRows, kMisses };

struct Cell {
  int32_t column, row;
};

struct Sheet {
  CXRangeAttributeMap map;
  std::vector<Cell> cells;
};

uint32_t Next(uint32_t* seed) { return *seed = *seed * 1103515245u + 12345u; }

void Fill(Sheet* sheet, Layout layout, int32_t count) {
  int32_t side = 1;
  while (side * side < count) ++side;
  for (int32_t i = 0; i < count; ++i) {
    CXRangeAttributes entry;
    if (layout == kRows) {
      entry.range = CXRange{1, i + 1, kCXLastLine, i + 1};
    } else {
      const int32_t left = 1 + 4 * (i % side), top = 1 + 4 * (i / side);
      entry.range = CXRange{left, top, left + 3, top + 3};
    }
    entry.attributes.text.fontId = int16_t(i % 7);
    sheet->map.Add(entry);
  }
  uint32_t seed = 142;
  const int32_t rows = layout == kRows ? count : 4 * ((count + side - 1) / side);
  for (int32_t i = 0; i < 1024; ++i) {
    Cell cell{int32_t(1 + (Next(&seed) >> 8) % uint32_t(4 * side)), int32_t(1 + (Next(&seed) >> 8) % uint32_t(rows))};
    if (layout == kMisses) cell.column += 4 * side;
    sheet->cells.push_back(cell);
  }
}

void Lookups(benchmark::State& state, Layout layout, bool indexed) {
  Sheet sheet;
  Fill(&sheet, layout, int32_t(state.range(0)));
  if (indexed) sheet.map.BuildIndex();
  for (auto _ : state) {
    for (const Cell& cell : sheet.cells) benchmark::DoNotOptimize(sheet.map.FindAt(cell.column, cell.row));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sheet.cells.size()));
}

void BM_WalkBlocks(benchmark::State& state) { Lookups(state, kBlocks, false); }
void BM_IndexBlocks(benchmark::State& state) { Lookups(state, kBlocks, true); }
void BM_WalkRows(benchmark::State& state) { Lookups(state, kRows, false); }
void BM_IndexRows(benchmark::State& state) { Lookups(state, kRows, true); }
void BM_WalkMisses(benchmark::State& state) { Lookups(state, kMisses, false); }
void BM_IndexMisses(benchmark::State& state) { Lookups(state, kMisses, true); }

// Building the index of a map that has none (after any change but an
// addition), then one lookup.
void BM_IndexBuild(benchmark::State& state) {
  Sheet sheet;
  Fill(&sheet, kBlocks, int32_t(state.range(0)));
  for (auto _ : state) {
    CXRangeAttributeMap copy;
    copy.CopyFrom(sheet.map);
    copy.BuildIndex();
    benchmark::DoNotOptimize(copy.FindAt(1, 1));
  }
}

BENCHMARK(BM_WalkBlocks)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_IndexBlocks)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_WalkRows)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_IndexRows)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_WalkMisses)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_IndexMisses)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_IndexBuild)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
