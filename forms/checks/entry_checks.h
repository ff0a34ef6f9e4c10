// Data entry checks: what happens to the text a user typed into the entry
// area of a field object or an active object when the entry ends.
//
// CheckEnteredValue converts the text to the type of the field or variable
// the object shows, checks it against the object's ObjectOptions (type
// validity, required and excluded choice lists, minimum and maximum, an
// index's uniqueness), tells the user why a value is refused (an alert with
// an item of string list 14, 24, 80, 122 or 132) and stores an accepted
// value in the record buffer or the variable. A field then brings its
// related records and the form's values up to date; a plug-in area only
// receives its leave and enter events.
//
// Invariants:
// - A refused value changes neither the record nor the variable; the entry
//   area keeps the typed text and the caller keeps the focus in the object.
// - With checks off the value is converted and stored without any check and
//   without any message (a real that is not a number is stored as such).
// - The call keeps no state beyond its own duration; every text block it
//   builds is freed before it returns.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "foundation/text/date_rec.h"
#include "platform/base/types.h"

struct FormWindow;
struct HList;
struct RecordBuffer;
struct TextEditRecord;

// String lists and items of the refusals.
constexpr int16_t kDateMessagesList = 14;        // item 7: not a date
constexpr int16_t kRecordMessagesList = 24;      // item 4: a duplicate in a unique index ("^": the field)
constexpr int16_t kNumberMessagesList = 80;      // 3 integer, 4 longint range; 5 not a number
constexpr int16_t kChoiceMessagesList = 122;     // 1 choice lists; 2 to 5 the bounds ("^": the bound)
constexpr int16_t kTimeMessagesList = 132;       // item 2: not a time
constexpr int16_t kNotADateItem = 7;
constexpr int16_t kDuplicateValueItem = 4;
constexpr int16_t kIntegerRangeItem = 3;
constexpr int16_t kLongintRangeItem = 4;
constexpr int16_t kNotANumberItem = 5;
constexpr int16_t kChoiceListItem = 1;
constexpr int16_t kAboveMaximumItem = 2;
constexpr int16_t kBelowMinimumItem = 3;
constexpr int16_t kDateAfterMaximumItem = 4;
constexpr int16_t kDateBeforeMinimumItem = 5;
constexpr int16_t kNotATimeItem = 2;

// Characters of the entered text that are converted and checked.
constexpr int32_t kEnteredTextMax = 80;

// The state of one check: the object, its options, where the text comes
// from, and the accepted flag that every check clears when it refuses.
struct EntryCheck {
  Handle object;
  Handle options;  // the object's ObjectOptions; null: no checks of options
  TextEditRecord* entryArea;
  Handle entryFilter;  // EntryFilter or null
  uint8_t checksOff;
  uint8_t accepted;
};

// The whole check for one object (see the header comment); non-zero when
// the value was accepted or there was nothing to check.
uint8_t CheckEnteredValue(Handle pageObjects, Handle fieldTable, Handle formTable, RecordBuffer* fieldRecord,
                          RecordBuffer* formRecord, Handle object, uint8_t checksOff, int32_t recordNumber,
                          int16_t fieldTableNumber, int16_t formTableNumber, TextEditRecord* entryArea,
                          Handle entryFilter, uint8_t movingOn, FormWindow* window);

// Refuses the entry: item `item` of string list `list` (its first "^"
// replaced by `value` when given) shown in an alert; the accepted flag
// cleared.
void RefuseEntry(EntryCheck* check, int16_t list, int16_t item, ConstStringPtr value);

// The characters to convert. Without a mask (a null filter, no runs, or one
// run at -1) the entry area's own handle and length, *owned false. With one,
// a new handle of the characters at the placeholder positions, run by run
// (positions past the text are skipped), *owned true: the caller frees it.
// -108 (nothing returned) when memory is short.
OSErr GetEnteredText(TextEditRecord* area, Handle filter, Handle* text, int32_t* length, bool* owned);
// The characters the entry area's text handle holds (its length, never more
// than the handle's size); 0 without an area.
int32_t EntryAreaLength(TextEditRecord* area);
// The first 80 characters of a text block as a PString (256 bytes).
void EnteredTextPrefix(Handle text, int32_t length, StringPtr destination);

// The not-a-number marker: "@nan@" with both "@" the wildcard character.
void NotANumberMarker(StringPtr destination);
// False when the real written as text (system separator) is empty (not a
// number) or the not-a-number marker.
bool IsValidReal(double value);
bool FitsInInteger(double value);  // -32768 <= value <= 32767
bool FitsInLongint(double value);  // -2147483648 <= value <= 2147483647

// The checks against the object's options; each refuses through
// RefuseEntry. Nothing without options. The number, date and time checks
// test the required list, then the excluded list (a list that cannot be
// loaded counts as empty), then the maximum and, when it passed, the minimum.
void CheckNumberBounds(EntryCheck* check, double value);
void CheckDateBounds(EntryCheck* check, const DateRec& value);
void CheckTimeBounds(EntryCheck* check, int32_t seconds);
// The text's required and excluded lists; a list that cannot be loaded lets
// any text pass.
void CheckTextChoiceLists(EntryCheck* check, ConstStringPtr text);

// Whether an item of choice list `list` (items and sublists, depth first)
// matches the value: texts compared as the language compares them; numbers,
// dates and times also match an item "low..high" that holds them. False for
// list -1 and for a list that cannot be loaded; *loadError (when given)
// receives the load's error, 0 when it loaded.
bool TextInChoiceList(ConstStringPtr text, int16_t list, OSErr* loadError = nullptr);
bool RealInChoiceList(double value, int16_t list, OSErr* loadError = nullptr);
bool DateInChoiceList(const DateRec& value, int16_t list, OSErr* loadError = nullptr);
bool TimeInChoiceList(int32_t seconds, int16_t list, OSErr* loadError = nullptr);

// The duplicate check of a field that is indexed and unique (flag bits 15
// and 14, bit 9 clear), with checks on: another record than `recordNumber`
// holding the key refuses with list 24 item 4 and the field's name, selects
// the whole entry text and clears the field's bit in the record's second
// changed-field bitmap. The index is taken for the look-up and released.
void CheckUniqueValue(EntryCheck* check, Handle fieldTable, int16_t fieldTableNumber, int16_t field,
                      const SearchKey& key, int32_t recordNumber, RecordBuffer* fieldRecord);

// With the object's entry option byte set, the entry area's insertion point
// goes to the start of its text. Before the check, while still accepted,
// with checks on and EntryCheckEventSwitch on, the run time's hook is also
// called (its answer never refuses the value).
void CollapseSelectionBeforeCheck(EntryCheck* check);
void CollapseSelectionAfterCheck(EntryCheck* check);
// The run time's switch and hook of CollapseSelectionBeforeCheck; null: none.
extern uint8_t EntryCheckEventSwitch;
extern void (*EntryCheckEventHook)();

// The hierarchical list bound to an active object: its variable (process or
// interprocess) holds the list's reference; the list is attached to the
// object unless another object owns it. Null when there is none or another
// object owns it.
HList* HListOfObject(Handle object);
