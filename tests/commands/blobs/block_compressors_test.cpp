// Both block compressors: round trips over a table of inputs, -lh5- streams
// checked by an independent decoder (liblhasa), the exact LZRW3-A forms the
// format fixes, and damaged packed data that must answer an error without a
// read or write outside its blocks (AddressSanitizer watches the exact-size
// buffers).
#include <gtest/gtest.h>

#include <lha_decoder.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/blobs/block_compressors.h"
#include "platform/mem/handles.h"
#include "platform/testkit/test_sizes.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(n);
  for (auto& b : out) b = uint8_t(random());
  return out;
}

Bytes Mixed(size_t n) {
  Bytes out;
  std::mt19937 random(7);
  const std::string words[] = {"record ", "selection ", "table ", "field ", "index ", "\r\n"};
  while (out.size() < n) {
    switch (random() % 4) {
      case 0: out.insert(out.end(), size_t(random() % 300), uint8_t(random())); break;
      case 1: { Bytes r = Random(random() % 200, random()); out.insert(out.end(), r.begin(), r.end()); break; }
      default: for (int i = 0; i < 20; ++i) { const auto& w = words[random() % 6]; out.insert(out.end(), w.begin(), w.end()); }
    }
  }
  out.resize(n);
  return out;
}

struct Input {
  const char* name;
  Bytes data;
};

std::vector<Input> Inputs() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "The quick brown fox jumps over the lazy dog " + std::to_string(i) + ". ";
  return {
      {"empty", {}},
      {"one byte", {0x41}},
      {"run of 1000", Bytes(1000, 'a')},
      {"text", Text(text)},
      {"random 5000", Random(5000, 1)},
      {"mixed 70 KB", Mixed(70 * 1024)},
      {"seed text first", Text("12345678901234567812345678901234567890")},
  };
}

// An exactly sized copy on the heap, so that AddressSanitizer sees any read
// past the packed bytes.
std::unique_ptr<uint8_t[]> Exact(const uint8_t* data, size_t n) {
  std::unique_ptr<uint8_t[]> p(new uint8_t[n ? n : 1]);
  if (n) std::memcpy(p.get(), data, n);
  return p;
}

Bytes LzrwPack(const Bytes& in) {
  Bytes out(in.size() + kLzrw3aDestinationSlack + 4);
  const int32_t n = Lzrw3aCompressBlock(in.data(), out.data(), int32_t(in.size()));
  EXPECT_GT(n, 0);
  out.resize(size_t(n));
  return out;
}

Bytes LzhPack(const Bytes& in) {
  Bytes out(in.size() * 2 + 64);
  const int32_t n = LzhCompressBlock(in.data(), out.data(), int32_t(in.size()), int32_t(out.size()));
  EXPECT_GT(n, 0);
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}

struct LhasaSource {
  const Bytes* data;
  size_t at;
};

size_t LhasaRead(void* buf, size_t len, void* user) {
  auto* s = static_cast<LhasaSource*>(user);
  const size_t n = std::min(len, s->data->size() - s->at);
  std::memcpy(buf, s->data->data() + s->at, n);
  s->at += n;
  return n;
}

Bytes LhasaDecode(const Bytes& packed, size_t plainSize) {
  char name[] = "-lh5-";
  LhasaSource source{&packed, 0};
  LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(name), LhasaRead, &source, plainSize);
  Bytes out(plainSize);
  size_t got = 0;
  while (got < plainSize) {
    const size_t n = lha_decoder_read(decoder, out.data() + got, plainSize - got);
    if (n == 0) break;
    got += n;
  }
  lha_decoder_free(decoder);
  out.resize(got);
  return out;
}

class BlockCompressorsTest : public ::testing::Test {
 protected:
  void SetUp() override { memoryBefore_ = MemoryInUse(); }
  void TearDown() override { EXPECT_EQ(MemoryInUse(), memoryBefore_); }
  int64_t memoryBefore_ = 0;
};

TEST_F(BlockCompressorsTest, BothCompressorsRoundTripEveryInput) {
  for (const Input& input : Inputs()) {
    SCOPED_TRACE(input.name);
    const auto size = int32_t(input.data.size());
    const Bytes lzrw = LzrwPack(input.data);
    auto packed = Exact(lzrw.data(), lzrw.size());
    auto plain = std::make_unique<uint8_t[]>(input.data.size() + 1);
    ASSERT_EQ(Lzrw3aExpandBlock(packed.get(), plain.get(), int32_t(lzrw.size()), size), size);
    EXPECT_EQ(Bytes(plain.get(), plain.get() + size), input.data);

    const Bytes lzh = LzhPack(input.data);
    packed = Exact(lzh.data(), lzh.size());
    ASSERT_EQ(LzhExpandBlock(packed.get(), plain.get(), size, int32_t(lzh.size())), size);
    EXPECT_EQ(Bytes(plain.get(), plain.get() + size), input.data);
    // An independent -lh5- decoder reads the same stream.
    EXPECT_EQ(LhasaDecode(lzh, input.data.size()), input.data);
  }
}

TEST_F(BlockCompressorsTest, LzrwFormsTheFormatFixes) {
  uint8_t out[64] = {};
  // Empty: the flag word 0 alone.
  EXPECT_EQ(Lzrw3aCompressBlock(nullptr, out, 0), 4);
  EXPECT_EQ(Bytes(out, out + 4), Bytes({0, 0, 0, 0}));

  // Random data does not shrink: flag word 1 and the source unchanged.
  const Bytes random = Random(600, 3);
  Bytes packed(random.size() + kLzrw3aDestinationSlack + 4);
  ASSERT_EQ(Lzrw3aCompressBlock(random.data(), packed.data(), 600), 604);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), Bytes({1, 0, 0, 0}));
  EXPECT_EQ(Bytes(packed.begin() + 4, packed.begin() + 604), random);

  // A run: one literal, then copies of 18 (the first from the seed entry
  // would not match 'a'; later ones from the run itself).
  const Bytes run(1000, 'a');
  const Bytes p = LzrwPack(run);
  EXPECT_LT(p.size(), 200u);
  // Three literals (a literal's position enters the table two items later),
  // then copies of 18 reaching back into the run.
  EXPECT_EQ(Bytes(p.begin() + 6, p.begin() + 9), Bytes(3, 'a'));
  EXPECT_EQ(p[9] & 0x0F, 18 - 3);
  EXPECT_EQ(p[4] & 0x0F, 0x08);

  // A copy item may name an entry still holding the seed pointer.
  const uint8_t seedCopy[] = {0, 0, 0, 0, 0xFF, 0xFF, 0x0F, 0x00};  // one copy item, index 0
  uint8_t plain[18];
  ASSERT_EQ(Lzrw3aExpandBlock(seedCopy, plain, 8, 18), 18);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), 18), "123456789012345678");
}

TEST_F(BlockCompressorsTest, LzhRunUsesLongCopiesAndStopsAtTheDestinationBound) {
  const Bytes run(1000, 'b');
  const Bytes packed = LzhPack(run);
  EXPECT_LT(packed.size(), 40u);
  // Data that cannot shrink into its own size answers 0.
  const Bytes random = Random(4000, 9);
  Bytes out(random.size());
  EXPECT_EQ(LzhCompressBlock(random.data(), out.data(), 4000, 4000), 0);
  // A single C symbol: block size, then 5-bit 0, 5-bit 0, 9-bit 0, 9-bit symbol.
  const Bytes one = LzhPack(Bytes(1, 'x'));
  ASSERT_GE(one.size(), 6u);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(one[1], 1);  // one item
  // bits after the size: 00000 00000 000000000 001111000 ('x' = 120)
  const uint64_t bits = uint64_t(one[2]) << 24 | uint64_t(one[3]) << 16 | uint64_t(one[4]) << 8 | one[5];
  EXPECT_EQ(bits >> (32 - 28), 120u);
  EXPECT_EQ(LhasaDecode(one, 1), Bytes(1, 'x'));
}

TEST_F(BlockCompressorsTest, LzhCopiesStraddleTheWindowPieces) {
  // 20000 bytes where copies reach back across the 8192-byte pieces.
  Bytes data = Random(3000, 11);
  while (data.size() < 20000) data.insert(data.end(), data.begin(), data.begin() + 3000);
  data.resize(20000);
  const Bytes packed = LzhPack(data);
  EXPECT_LT(packed.size(), 8000u);
  Bytes plain(data.size());
  ASSERT_EQ(LzhExpandBlock(packed.data(), plain.data(), 20000, int32_t(packed.size())), 20000);
  EXPECT_EQ(plain, data);
  EXPECT_EQ(LhasaDecode(packed, data.size()), data);
}

// Truncated and bit-flipped blocks answer an error or some bytes, never a
// touch outside the exact-size buffers.
TEST_F(BlockCompressorsTest, DamagedPackedDataStaysInsideItsBlocks) {
  const Bytes source = Mixed(6000);
  const Bytes packs[] = {LzrwPack(source), LzhPack(source)};
  const int32_t rounds = TestSize(1500, 20000);
  std::mt19937 random(5);
  for (int kind = 0; kind < 2; ++kind) {
    const Bytes& good = packs[kind];
    for (int32_t r = 0; r < rounds; ++r) {
      Bytes damaged = good;
      if (r % 3 == 0) {
        damaged.resize(random() % good.size());
      } else {
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
          damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
      }
      auto packed = Exact(damaged.data(), damaged.size());
      const int32_t plainSize = int32_t(source.size());
      auto plain = Exact(source.data(), source.size());
      const int32_t got = kind == 0
          ? Lzrw3aExpandBlock(packed.get(), plain.get(), int32_t(damaged.size()), plainSize)
          : LzhExpandBlock(packed.get(), plain.get(), plainSize, int32_t(damaged.size()));
      ASSERT_TRUE(got == kPackedDataDamaged || (got >= 0 && got <= plainSize)) << got;
    }
  }
}

}  // namespace
