// Choice-list membership and the bounds of numbers, dates and times.
//
// A membership test loads the choice list into a hierarchical list of its
// own, walks its items depth first (an item, its sublist, the next item) and
// disposes of it before answering.
#include <cstring>

#include "forms/checks/entry_checks.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "forms/model/object_options.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/date_text.h"
#include "foundation/text/real_compare.h"
#include "foundation/text/real_math.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/time_text.h"

namespace {

// Choice-list items keep up to 80 characters and are compared whole, so
// that an allowed value of 80 characters matches its item.
constexpr int16_t kChoiceItemText = 80;
constexpr uint8_t kItemTextCompared = 80;
// Each side of "low..high" is read from at most 31 characters.
constexpr uint8_t kRangeSideMax = 31;
constexpr uint8_t kRangeMark[] = "\x02..";

// The item's text, at most 80 characters.
void ChoiceItemText(Handle item, StringPtr text) {
  const uint8_t* own = HItem(item)->text;
  text[0] = own[0] < kItemTextCompared ? own[0] : kItemTextCompared;
  std::memcpy(text + 1, own + 1, text[0]);
}

// Splits "low..high" at its first ".."; false without one.
bool SplitRange(ConstStringPtr text, StringPtr low, StringPtr high) {
  const int16_t at = PStrFind(kRangeMark, text);
  if (at <= 0) return false;
  const int32_t lowLength = at - 1;
  const int32_t highStart = at + 2;  // 1-based
  const int32_t highLength = text[0] - highStart + 1;
  low[0] = uint8_t(lowLength < kRangeSideMax ? lowLength : kRangeSideMax);
  std::memcpy(low + 1, text + 1, low[0]);
  high[0] = uint8_t(highLength <= 0 ? 0 : highLength < kRangeSideMax ? highLength : kRangeSideMax);
  if (high[0] > 0) std::memcpy(high + 1, text + highStart, high[0]);
  return true;
}

struct ChoiceMatch {
  virtual bool Item(ConstStringPtr text) const = 0;
};

bool ItemMatches(Handle item, const void* data) {
  uint8_t text[256];
  ChoiceItemText(item, text);
  return static_cast<const ChoiceMatch*>(data)->Item(text);
}

bool InChoiceList(int16_t list, const ChoiceMatch& match, OSErr* loadError) {
  if (loadError) *loadError = 0;
  if (list == -1) return false;
  HList items;
  HListInit(&items, 0, kChoiceItemText);
  const OSErr err = HListLoadChoiceList(list, &items, false);
  if (loadError) *loadError = err;
  const bool found = err == 0 && HListFindItem(items.firstItem, ItemMatches, &match) != nullptr;
  HListDispose(&items);
  return found;
}

struct TextMatch : ChoiceMatch {
  ConstStringPtr text;
  bool Item(ConstStringPtr item) const override { return ComparePStrTextMode1(text, item) == kTextsEqual; }
};

// Reading an item's text, and the order and equality used against it, for
// each kind of value a list may hold.
void ReadItem(ConstStringPtr text, double* value) { TextToReal(text, value, 0); }
void ReadItem(ConstStringPtr text, DateRec* value) { TextToDate(text, value); }
void ReadItem(ConstStringPtr text, int32_t* value) { TextToTime(text, value); }
bool NotAfter(const double& a, const double& b) { return a <= b; }
bool NotAfter(const DateRec& a, const DateRec& b) { return DateLessOrEqual(&a, &b); }
bool NotAfter(const int32_t& a, const int32_t& b) { return a <= b; }
bool SameValue(const double& a, const double& b) { return RealEqual(&a, &b); }
bool SameValue(const DateRec& a, const DateRec& b) { return DateEqual(&a, &b); }
bool SameValue(const int32_t& a, const int32_t& b) { return a == b; }

// An item "low..high" holds the values between its sides, both included;
// any other item holds the one value it reads as.
template <typename T>
struct ValueMatch : ChoiceMatch {
  T value{};
  bool Item(ConstStringPtr item) const override {
    uint8_t low[256], high[256];
    if (SplitRange(item, low, high)) {
      T from{}, to{};
      ReadItem(low, &from);
      ReadItem(high, &to);
      return NotAfter(from, value) && NotAfter(value, to);
    }
    T read{};
    ReadItem(item, &read);
    return SameValue(read, value);
  }
};

template <typename T>
bool ValueInChoiceList(const T& value, int16_t list, OSErr* loadError) {
  ValueMatch<T> m;
  m.value = value;
  return InChoiceList(list, m, loadError);
}

const ObjectOptions* CheckOptions(const EntryCheck* check) {
  if (check->options == nullptr || *check->options == nullptr ||
      HandleByteSize(check->options) < int32_t(sizeof(ObjectOptions)))
    return nullptr;
  return reinterpret_cast<const ObjectOptions*>(*check->options);
}

// The required list (second list) and the excluded list (third list) of a
// number, date or time; a list that cannot be loaded holds nothing.
template <typename InList>
void CheckValueLists(EntryCheck* check, InList inList) {
  const ObjectOptions* o = CheckOptions(check);
  const int16_t required = o->secondList, excluded = o->thirdList;
  if (required != -1 && !inList(required)) RefuseEntry(check, kChoiceMessagesList, kChoiceListItem, nullptr);
  if (check->accepted && excluded != -1 && inList(excluded))
    RefuseEntry(check, kChoiceMessagesList, kChoiceListItem, nullptr);
}

}  // namespace

bool TextInChoiceList(ConstStringPtr text, int16_t list, OSErr* loadError) {
  TextMatch m;
  m.text = text;
  return InChoiceList(list, m, loadError);
}

bool RealInChoiceList(double value, int16_t list, OSErr* loadError) {
  return ValueInChoiceList(value, list, loadError);
}

bool DateInChoiceList(const DateRec& value, int16_t list, OSErr* loadError) {
  return ValueInChoiceList(value, list, loadError);
}

bool TimeInChoiceList(int32_t seconds, int16_t list, OSErr* loadError) {
  return ValueInChoiceList(seconds, list, loadError);
}

void CheckTextChoiceLists(EntryCheck* check, ConstStringPtr text) {
  const ObjectOptions* o = CheckOptions(check);
  if (o == nullptr) return;
  const int16_t required = o->secondList, excluded = o->thirdList;
  // A list that cannot be loaded lets any text pass.
  OSErr err = 0;
  if (required != -1 && !TextInChoiceList(text, required, &err) && err == 0)
    RefuseEntry(check, kChoiceMessagesList, kChoiceListItem, nullptr);
  if (check->accepted && excluded != -1 && TextInChoiceList(text, excluded, &err) && err == 0)
    RefuseEntry(check, kChoiceMessagesList, kChoiceListItem, nullptr);
}

void CheckNumberBounds(EntryCheck* check, double value) {
  const ObjectOptions* o = CheckOptions(check);
  if (o == nullptr) return;
  CheckValueLists(check, [&](int16_t list) { return RealInChoiceList(value, list); });
  if (!check->accepted) return;
  o = CheckOptions(check);  // the lists' loading may have moved memory
  const RangeValue maximum = o->rangeMax, minimum = o->rangeMin;
  uint8_t text[kRealTextBytes];
  if (maximum.tag == kRangeReal && value > RangeReal(maximum)) {
    const double bound = RangeReal(maximum);
    RealToText(&bound, text, 0);
    RefuseEntry(check, kChoiceMessagesList, kAboveMaximumItem, text);
  } else if (minimum.tag == kRangeReal && value < RangeReal(minimum)) {
    const double bound = RangeReal(minimum);
    RealToText(&bound, text, 0);
    RefuseEntry(check, kChoiceMessagesList, kBelowMinimumItem, text);
  }
}

void CheckDateBounds(EntryCheck* check, const DateRec& value) {
  const ObjectOptions* o = CheckOptions(check);
  if (o == nullptr) return;
  CheckValueLists(check, [&](int16_t list) { return DateInChoiceList(value, list); });
  if (!check->accepted) return;
  o = CheckOptions(check);
  const RangeValue maximum = o->rangeMax, minimum = o->rangeMin;
  uint8_t text[256];
  DateRec bound{};
  if (maximum.tag == kRangeDate) {
    RangeDate(maximum, &bound.day, &bound.month, &bound.year);
    if (!DateLessOrEqual(&value, &bound)) {
      DateToText(&bound, text, 4);
      RefuseEntry(check, kChoiceMessagesList, kDateAfterMaximumItem, text);
      return;
    }
  }
  if (minimum.tag == kRangeDate) {
    RangeDate(minimum, &bound.day, &bound.month, &bound.year);
    if (!DateGreaterOrEqual(&value, &bound)) {
      DateToText(&bound, text, 4);
      RefuseEntry(check, kChoiceMessagesList, kDateBeforeMinimumItem, text);
    }
  }
}

void CheckTimeBounds(EntryCheck* check, int32_t seconds) {
  const ObjectOptions* o = CheckOptions(check);
  if (o == nullptr) return;
  CheckValueLists(check, [&](int16_t list) { return TimeInChoiceList(seconds, list); });
  if (!check->accepted) return;
  o = CheckOptions(check);
  const RangeValue maximum = o->rangeMax, minimum = o->rangeMin;
  uint8_t text[256];
  if (maximum.tag == kRangeTime) {
    const double bound = RangeReal(maximum);
    const int32_t limit = RealToLong(&bound);
    if (seconds > limit) {
      TimeToText(limit, text, 1);
      RefuseEntry(check, kChoiceMessagesList, kAboveMaximumItem, text);
      return;
    }
  }
  if (minimum.tag == kRangeTime) {
    const double bound = RangeReal(minimum);
    const int32_t limit = RealToLong(&bound);
    if (seconds < limit) {
      TimeToText(limit, text, 1);
      RefuseEntry(check, kChoiceMessagesList, kBelowMinimumItem, text);
    }
  }
}
