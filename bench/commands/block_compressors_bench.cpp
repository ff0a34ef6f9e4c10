// Throughput of the two block compressors on 32000-byte blocks (the
// compressed BLOB's block size) of text-like data: bytes per second of plain
// data, packing and unpacking.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "commands/blobs/block_compressors.h"

namespace {

constexpr int32_t kBlock = 32000;

// The generator starts from the same value each time, so each benchmark here works on an identical
// block. Words are picked from the upper 16 bits because the low bits of such a generator repeat
// in short cycles.
std::vector<uint8_t> TextBlock() {
  std::string s;
  uint32_t x = 3;
  const char* words[] = {"customer ", "invoice ", "amount ", "date ", "12.50 ", "\r"};
  while (s.size() < size_t(kBlock)) s += words[((x = x * 1103515245u + 12345u) >> 16) % 6];
  // The last word can overshoot: from 31999 bytes, "customer " adds 9 and makes 32008, so the tail
  // is cut to the exact block size.
  s.resize(kBlock);
  return {s.begin(), s.end()};
}

void BM_Lzrw3aCompress(benchmark::State& state) {
  const auto plain = TextBlock();
  // This compressor is given no output limit, so the buffer needs the slack beyond the block size.
  std::vector<uint8_t> packed(kBlock + kLzrw3aDestinationSlack);
  for (auto _ : state) benchmark::DoNotOptimize(Lzrw3aCompressBlock(plain.data(), packed.data(), kBlock));
  state.SetBytesProcessed(state.iterations() * kBlock);
}

void BM_Lzrw3aExpand(benchmark::State& state) {
  const auto plain = TextBlock();
  std::vector<uint8_t> packed(kBlock + kLzrw3aDestinationSlack), out(kBlock);
  // Packed once before the timed loop, which leaves only expansion in the measurement.
  const int32_t n = Lzrw3aCompressBlock(plain.data(), packed.data(), kBlock);
  for (auto _ : state) benchmark::DoNotOptimize(Lzrw3aExpandBlock(packed.data(), out.data(), n, kBlock));
  state.SetBytesProcessed(state.iterations() * kBlock);
}

void BM_LzhCompress(benchmark::State& state) {
  const auto plain = TextBlock();
  std::vector<uint8_t> packed(kBlock);
  for (auto _ : state) benchmark::DoNotOptimize(LzhCompressBlock(plain.data(), packed.data(), kBlock, kBlock));
  state.SetBytesProcessed(state.iterations() * kBlock);
}

void BM_LzhExpand(benchmark::State& state) {
  const auto plain = TextBlock();
  std::vector<uint8_t> packed(kBlock), out(kBlock);
  const int32_t n = LzhCompressBlock(plain.data(), packed.data(), kBlock, kBlock);
  // The lengths go plain first, packed second, the reverse of Lzrw3aExpandBlock.
  for (auto _ : state) benchmark::DoNotOptimize(LzhExpandBlock(packed.data(), out.data(), kBlock, n));
  state.SetBytesProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_Lzrw3aCompress);
BENCHMARK(BM_Lzrw3aExpand);
BENCHMARK(BM_LzhCompress);
BENCHMARK(BM_LzhExpand);

}  // namespace
