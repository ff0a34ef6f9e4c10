// Typing into a text-edit record: each key replaces the selection and lays
// the text out again, so the cost grows with the text's length (and, styled,
// with its runs).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/tbx/text_edit.h"

static TextEditRecord* MakeText(int32_t length, bool styled) {
  Rect r{0, 0, 400, 300};
  TextEditRecord* te = TextEditNewStyled(&r, &r);
  std::string words;
  while (int32_t(words.size()) < length) words += "lorem ipsum dolor sit amet ";
  words.resize(size_t(length));
  TextEditSetText(words.data(), int32_t(words.size()), te);
  if (styled) {
    // A bold word every 54 characters: a run boundary on about every line.
    TextEditStyle bold{0, 1, 0, 12, {0, 0, 0}};
    for (int32_t at = 0; at + 5 < length; at += 54) {
      TextEditSelect(at, at + 5, te);
      TextEditSetStyle(kTextEditFace, &bold, false, te);
    }
  }
  return te;
}

static void TypeIntoText(benchmark::State& state) {
  TextEditRecord* te = MakeText(int32_t(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    TextEditSelect(100, 101, te);
    TextEditKey('x', te);
    TextEditRelayout(te);  // as the framework's view does after each key
  }
  TextEditDispose(te);
}
BENCHMARK(TypeIntoText)->Args({1000, 0})->Args({32000, 0})->Args({32000, 1});
