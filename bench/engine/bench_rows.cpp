// The generated rows: a fixed seed, so every run and both systems see the
// same data.
#include <algorithm>
#include <numeric>
#include <random>

#include "peer.h"

namespace bench {

namespace {

// With capital set, minLength must be at least 1, as the first letter is drawn again and
// overwritten.
std::string Word(std::mt19937_64& random, int32_t minLength, int32_t maxLength, bool capital) {
  std::uniform_int_distribution<int32_t> length(minLength, maxLength);
  std::uniform_int_distribution<int32_t> letter(0, 25);
  std::string s(size_t(length(random)), ' ');
  for (char& c : s) c = char('a' + letter(random));
  if (capital) s[0] = char('A' + letter(random));
  return s;
}

}  // namespace

// One generator feeds the shuffle and then each field in turn, so adding, dropping or moving a
// draw changes the values after it for the same seed.
std::vector<Row> MakeRows(int32_t count, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<int32_t> ids(static_cast<size_t>(count));
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), random);
  std::uniform_real_distribution<double> real(0.0, 1000000.0);
  // Days stop at 28 so that each one exists in February too; the integers stay inside int16_t's
  // range.
  std::uniform_int_distribution<int32_t> day(1, 28), month(1, 12), year(1950, 2030), integer(-30000, 30000);
  std::vector<Row> rows(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Row& r = rows[size_t(i)];
    r.id = ids[size_t(i)];
    r.real = real(random);
    r.day = int16_t(day(random));
    r.month = int16_t(month(random));
    r.year = int16_t(year(random));
    r.integer = int16_t(integer(random));
    r.boolean = (random() & 1) != 0;
    // At most 30 here and 20 below: the lengths the two alpha fields are declared with.
    r.alpha = Word(random, 8, 30, true);
    r.alpha2 = Word(random, 5, 20, false);
    r.text = Word(random, 80, 120, false);
  }
  return rows;
}

}  // namespace bench
