// Entry filters built from an options record's filter text.
#include "forms/entry/entry_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/model/object_options.h"
#include "foundation/memory/bits.h"
#include "foundation/text/display_formats.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kSetBytes = 32;

void AllowAll(uint8_t* set) { std::memset(set, 0xFF, kSetBytes); }
void AllowRange(uint8_t* set, int32_t from, int32_t to) {
  if (from > to) std::swap(from, to);
  BitSetRangeFromEnd(set, int16_t(from), int16_t(to), kSetBytes);
}

// The filter text of an options record, its length checked against the block.
void FilterTextOf(Handle options, uint8_t* text) {
  text[0] = 0;
  if (!options || !*options) return;
  const int32_t size = HandleByteSize(options);
  const int32_t at = int32_t(offsetof(ObjectOptions, longText));
  if (size <= at) return;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*options);
  const int32_t length = std::min<int32_t>(bytes[at], size - at - 1);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, bytes + at + 1, size_t(length));
}

// Reads an explicit set from just after its opening quote; answers the index
// after the closing quote (or the end).
int32_t ReadExplicitSet(const uint8_t* text, int32_t i, int32_t end, uint8_t* set) {
  std::memset(set, 0, kSetBytes);
  int32_t close = i;
  while (close < end && text[close] != '"') ++close;
  while (i < close) {
    const uint8_t c = text[i];
    if (c == ';') {
      ++i;
      continue;
    }
    if (i + 2 < close && text[i + 1] == '-' && text[i + 2] != ';') {
      AllowRange(set, c, text[i + 2]);
      i += 3;
    } else {
      BitSetFromEnd(set, c, kSetBytes);
      ++i;
    }
  }
  return close < end ? close + 1 : end;
}

struct Builder {
  std::vector<EntryFilterRun> runs;
  uint8_t placeholder = '_';
  uint8_t set[kSetBytes];
  uint8_t upper = 0;
  int32_t position = 0;
  char mask[kEntryMaskBytes] = {};

  void Add(uint8_t literal, int32_t first, int32_t last) {
    EntryFilterRun run{};
    run.literal = literal;
    run.first = int16_t(first);
    run.last = int16_t(last);
    run.placeholder = placeholder;
    std::memcpy(run.allowed, set, kSetBytes);
    run.upperCase = upper;
    runs.push_back(run);
  }
  void Parse(const uint8_t* text, int32_t end) {
    AllowAll(set);
    int32_t i = 0;
    while (i < end) {
      const uint8_t c = text[i];
      if (c == '!') {
        if (i + 1 < end) placeholder = text[i + 1];
        i += 2;
      } else if (c == '#') {
        int32_t n = 0;
        while (i < end && text[i] == '#') ++i, ++n;
        Add(0, position, position + n - 1);
        for (int32_t k = 0; k < n; ++k) mask[position++] = char(placeholder);
      } else if (c == '&' || c == '~') {
        upper = c == '~';
        if (++i >= end) break;
        const uint8_t choice = text[i++];
        switch (choice) {
          case '9': std::memset(set, 0, kSetBytes), AllowRange(set, '0', '9'); break;
          case 'A': std::memset(set, 0, kSetBytes), AllowRange(set, 'A', 'Z'); break;
          case 'a':
            std::memset(set, 0, kSetBytes), AllowRange(set, 'A', 'Z'), AllowRange(set, 'a', 'z');
            break;
          case '@':
            std::memset(set, 0, kSetBytes), AllowRange(set, '0', '9'), AllowRange(set, 'A', 'Z');
            AllowRange(set, 'a', 'z');
            break;
          case '#': --i; break;  // read again as the start of a run
          case '"': i = ReadExplicitSet(text, i, end, set); break;
          default: break;
        }
      } else {
        const int32_t from = position;
        while (i < end && text[i] != '#' && text[i] != '&' && text[i] != '!' && text[i] != '~') {
          mask[position++] = char(text[i++]);
        }
        Add(1, from, position - 1);
      }
    }
  }
};

// The mask is a text ending in a 0 byte: a filter text ends at its first 0,
// for no run to lie past the mask.
void CutAtZero(uint8_t* text) {
  const void* zero = std::memchr(text + 1, 0, text[0]);
  if (zero) text[0] = uint8_t(static_cast<const uint8_t*>(zero) - (text + 1));
}

const EntryFilterHead* HeadOf(Handle filter) {
  if (!filter || !*filter || HandleByteSize(filter) < int32_t(sizeof(EntryFilterHead))) return nullptr;
  return reinterpret_cast<const EntryFilterHead*>(*filter);
}

}  // namespace

Handle BuildEntryFilter(Handle options, char* mask) {
  if (mask) mask[0] = 0;
  Str255 text;
  FilterTextOf(options, text);
  CutAtZero(text);
  Builder b;
  if (text[0] > 0) {
    Str255 resolved;
    if (text[1] == '|') {
      GetNamedFormat(resolved, text);
    } else {
      std::memcpy(resolved, text, size_t(text[0]) + 1);
    }
    CutAtZero(resolved);
    b.Parse(resolved + 1, resolved[0]);
    if (b.runs.empty()) b.Add(0, -1, -1);
  }
  const int32_t count = int32_t(b.runs.size());
  Handle h = AllocHandle(int32_t(sizeof(EntryFilterHead)) + count * int32_t(sizeof(EntryFilterRun)));
  if (!h) return nullptr;
  auto* head = reinterpret_cast<EntryFilterHead*>(*h);
  head->runCount = int16_t(count);
  head->position = 0;
  if (count > 0) std::memcpy(*h + sizeof(EntryFilterHead), b.runs.data(), size_t(count) * sizeof(EntryFilterRun));
  // The mask: at most one character per character of the text, so it fits.
  if (mask && b.position > 0) {
    std::memcpy(mask, b.mask, size_t(b.position));
    mask[b.position] = 0;
  }
  return h;
}

void DisposeEntryFilter(Handle* filter) {
  if (!filter || !*filter) return;
  FreeHandle(*filter);
  *filter = nullptr;
}

int16_t EntryFilterRunCount(Handle filter) {
  const EntryFilterHead* head = HeadOf(filter);
  if (!head || head->runCount <= 0) return 0;
  const int32_t room = (HandleByteSize(filter) - int32_t(sizeof(EntryFilterHead))) / int32_t(sizeof(EntryFilterRun));
  return int16_t(std::min<int32_t>(head->runCount, room));
}

const EntryFilterRun* EntryFilterRunAt(Handle filter, int16_t i) {
  if (i < 0 || i >= EntryFilterRunCount(filter)) return nullptr;
  return reinterpret_cast<const EntryFilterRun*>(*filter + sizeof(EntryFilterHead)) + i;
}

bool EntryFilterHasMask(Handle filter) {
  const EntryFilterRun* run = EntryFilterRunAt(filter, 0);
  return run && run->first >= 0;
}

int32_t PlaceholderCount(Handle filter) {
  int32_t sum = 0;
  bool any = false;
  for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (run->literal || run->first < 0) continue;
    any = true;
    sum += run->last - run->first + 1;
  }
  return any ? sum : -1;
}

bool EntryRunAllows(const EntryFilterRun& run, uint8_t character) {
  return BitTestFromEnd(run.allowed, character, kSetBytes);
}
