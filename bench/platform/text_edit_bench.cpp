// Typing into a text-edit record: each key replaces the selection and lays
// the whole text out again, so the cost grows with the text's length.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/tbx/text_edit.h"

static void TypeIntoText(benchmark::State& state) {
  Rect r{0, 0, 400, 300};
  TextEditRecord* te = TextEditNewStyled(&r, &r);
  std::string words;
  while (int32_t(words.size()) < state.range(0)) words += "lorem ipsum dolor sit amet ";
  words.resize(size_t(state.range(0)));
  TextEditSetText(words.data(), int32_t(words.size()), te);
  for (auto _ : state) {
    TextEditSelect(100, 101, te);
    TextEditKey('x', te);
  }
  TextEditDispose(te);
}
BENCHMARK(TypeIntoText)->Arg(1000)->Arg(32000);
