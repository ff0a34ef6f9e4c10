// Entry filters: the mask an object's entry filter text lays over what the
// user types. The mask's literal characters stay; each placeholder position
// takes one character of its run's set, shown as the run's placeholder
// character while free.
//
// An EntryFilter is a handle: run count (16-bit), the placeholder position
// last selected (16-bit, 0-based in the entry text), then the runs in text
// order. It is an in-process record viewed in place (packed, checked below).
//
// Three forms have no placeholders: a null handle; a run count of 0 (no
// filter text); one run at positions -1 (a text made only of a character-set
// clause), whose set and upper-case flag still restrict typing.
//
// Filter text syntax: "!c" makes c the placeholder character; a row of "#"
// is a placeholder run of that many positions; "&c" or "~c" (upper-casing
// off or on) chooses the set: "9" digits, "A" A to Z, "a" both cases, "@"
// digits and both cases, "#" keeps the set and starts a run, a double quote
// opens an explicit set up to the next one (items split by ";", "x-y" a
// range, a leading "-" a character); anything else is literal text up to the
// next "#", "&", "!" or "~". A text starting with "|" names a stored format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

#pragma pack(push, 1)
struct EntryFilterRun {
  uint8_t literal;       // 1 literal run, 0 placeholder run
  int16_t first;         // positions in the entry text, last included
  int16_t last;
  uint8_t placeholder;   // shown at each free position
  uint8_t allowed[32];   // bit c allowed; bit 0 is the low bit of the last byte
  uint8_t upperCase;     // typed characters are upper-cased before the test
};
struct EntryFilterHead {
  int16_t runCount;
  int16_t position;
};
#pragma pack(pop)
static_assert(offsetof(EntryFilterRun, literal) == 0);
static_assert(offsetof(EntryFilterRun, first) == 1);
static_assert(offsetof(EntryFilterRun, last) == 3);
static_assert(offsetof(EntryFilterRun, placeholder) == 5);
static_assert(offsetof(EntryFilterRun, allowed) == 6);
static_assert(offsetof(EntryFilterRun, upperCase) == 38);
static_assert(sizeof(EntryFilterRun) == 39);
static_assert(offsetof(EntryFilterHead, position) == 2);
static_assert(sizeof(EntryFilterHead) == 4);

// Bytes of a mask text buffer: at most 255 characters and the 0 byte.
constexpr int32_t kEntryMaskBytes = 256;

// The filter of an options record (null or without filter text: no runs);
// `mask` (kEntryMaskBytes, may be null) receives the mask text ending in a 0
// byte, empty when there are no placeholders. Null only when memory is
// short (LastOSError set).
Handle BuildEntryFilter(Handle options, char* mask);
// Frees the filter and clears the variable.
void DisposeEntryFilter(Handle* filter);

// The runs of a filter: its count (0 for null or a damaged handle) and run i.
int16_t EntryFilterRunCount(Handle filter);
const EntryFilterRun* EntryFilterRunAt(Handle filter, int16_t i);
// Whether the filter lays a mask over the text (runs at real positions).
bool EntryFilterHasMask(Handle filter);
// The sum of last - first + 1 over the placeholder runs; -1 without any.
int32_t PlaceholderCount(Handle filter);
// Whether the run lets the character through.
bool EntryRunAllows(const EntryFilterRun& run, uint8_t character);
