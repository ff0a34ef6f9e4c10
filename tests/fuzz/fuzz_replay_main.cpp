// Runs a fuzz target where libFuzzer is not linked (the test build): the
// target named by --target=NAME among the program's, over every file of the
// corpus folders named, then -runs=N inputs made from them by a mutator with
// a fixed seed (-seed=S): bits flipped, bytes set, stretches cut, copied or
// inserted. The same arguments give the same inputs, so a failure found here
// is found again. Other libFuzzer options are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_replay.h"


namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Mutate(std::string* input, std::mt19937* random) {
  std::mt19937& r = *random;
  int steps = 1 + int(r() % 4);
  for (int i = 0; i < steps; ++i) {
    size_t n = input->size();
    size_t at = n ? r() % n : 0;
    switch (r() % 6) {
      case 0:
        if (n) (*input)[at] = char((*input)[at] ^ (1 << (r() % 8)));
        break;
      case 1: {
        static const uint8_t kValues[] = {0, 1, 0x7F, 0x80, 0xFF};
        if (n) (*input)[at] = char(kValues[r() % sizeof kValues]);
        break;
      }
      case 2:
        if (n) (*input)[at] = char(r());
        break;
      case 3:
        input->resize(at);
        break;
      case 4:
        if (n) input->insert(at, input->substr(r() % n, 1 + r() % 64));
        break;
      default:
        input->insert(at, std::string(1 + r() % 16, char(r())));
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int64_t runs = 0;
  uint32_t seed = 1;
  std::vector<std::string> corpus;
  const FuzzReplayTarget* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--target=", 9) == 0) {
      for (const FuzzReplayTarget* t = kFuzzReplayTargets; t->name; ++t)
        if (std::strcmp(t->name, a + 9) == 0) target = t;
      if (!target) {
        std::fprintf(stderr, "no fuzz target \"%s\" here; the targets:", a + 9);
        for (const FuzzReplayTarget* t = kFuzzReplayTargets; t->name; ++t) std::fprintf(stderr, " %s", t->name);
        std::fprintf(stderr, "\n");
        return 2;
      }
    } else if (std::strncmp(a, "-runs=", 6) == 0) {
      runs = std::atoll(a + 6);
    } else if (std::strncmp(a, "-seed=", 6) == 0) {
      seed = uint32_t(std::strtoul(a + 6, nullptr, 10));
    } else if (a[0] != '-') {
      std::filesystem::path p(a);
      if (std::filesystem::is_directory(p)) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(p))
          if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) corpus.push_back(ReadWhole(f));
      } else if (std::filesystem::is_regular_file(p)) {
        corpus.push_back(ReadWhole(p));
      }
    }
  }
  if (!target) {
    if (!kFuzzReplayTargets[0].name || kFuzzReplayTargets[1].name) {
      std::fprintf(stderr, "usage: %s --target=NAME [-seed=S] [-runs=N] corpus...\n", argv[0]);
      return 2;
    }
    target = &kFuzzReplayTargets[0];
  }
  if (corpus.empty()) corpus.push_back(std::string());
  for (const std::string& input : corpus)
    target->testOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  std::mt19937 random(seed);
  for (int64_t run = 0; run < runs; ++run) {
    std::string input = corpus[random() % corpus.size()];
    Mutate(&input, &random);
    target->testOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("%zu corpus inputs and %lld mutated inputs ran\n", corpus.size(), static_cast<long long>(runs));
  return 0;
}
