/*
 * Builds a chart's category list and series values by walking a table's selected records.
 * ReadSeriesByField fills lists with one item per record, MakeGroups shrinks the categories to
 * their distinct values and maps each record to its group, and SumSeriesByGroups uses that map to
 * add up every series. PivotByGroups instead spreads one value list over series and categories
 * through two such maps. Items and groups are numbered from 1, and a null map means that item n is
 * group n.
 */
#include "chart/engine/chart_from_records.h"

#include <cmath>
#include <limits>

#include "chart/chart_globals.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_services.h"

using namespace chart_layout;

namespace {

int32_t MapCount(Handle map) { return map == nullptr ? 0 : S32(Bytes(map), 0); }

// The block is the count and then one 32-bit number per item, so 3 items take 16 bytes. MakeGroups
// reads a 0 as an item without a group yet.
int16_t NewMap(int32_t count, Handle* map) {
  *map = NewChartHandle(4 + 4 * count);
  if (*map == nullptr) return ChartMemoryError();
  Put32(Bytes(*map), 0, uint32_t(count));
  return 0;
}

void SetGroup(Handle map, int32_t n, int32_t group) { Put32(Bytes(map), 4 + 4 * (n - 1), uint32_t(group)); }

// A read value as the owner of its handles (the host hands over copies).
void Adopt(ChartFieldValue* value) {
  if (value->type == kValueText) GuardChartHandle(value->value.text.handle);
  if (value->type == kValuePicture) GuardChartHandle(value->value.picture);
}

void Release(ChartFieldValue* value) {
  if (value->type == kValueText) DisposeChartHandle(value->value.text.handle);
  if (value->type == kValuePicture) DisposeChartHandle(value->value.picture);
  value->type = kChartNoValue;
}

// Stores a read value as item n; a value of another type than the list's
// is refused (its handles freed) and the item stays zero.
void StoreRead(ChartFieldValue* value, int32_t n, Handle list) {
  Adopt(value);
  if (value->type != ValueListType(list)) {
    Release(value);
    return;
  }
  FieldToValueItem(value, n, list);
}

Handle SlotOfEntry(Handle seriesList, int16_t s, int32_t at) { return SlotHandle(SeriesEntry(seriesList, s) + at); }

// The name slot holds the expression here: tokens when the source is negative, text otherwise.
// Callers come here only for sources below 1, so text means 0. Without an expression the value
// keeps no type.
int16_t EvaluateEntry(const uint8_t* entry, ChartFieldValue* value) {
  std::memset(value, 0, sizeof *value);
  value->type = kChartNoValue;
  Handle expression = SlotHandle(entry + kSeriesName);
  if (expression == nullptr) return -50;
  if (S16(entry, kSeriesSource) < 0) return ChartEvaluateTokens(expression, value);
  return ChartEvaluateText(value, reinterpret_cast<const uint8_t*>(*expression), HandleByteSize(expression));
}

int16_t ReadEntry(ChartDocument*, int16_t table, const uint8_t* entry, ChartFieldValue* value) {
  const int16_t source = S16(entry, kSeriesSource);
  if (source >= 1) {
    std::memset(value, 0, sizeof *value);
    return ChartFieldValueOf(table, source, value);
  }
  return EvaluateEntry(entry, value);
}

// Adds item `from` (of type `type`) into the running sum item; false when an
// integer sum would leave its width.
bool AddInto(int16_t type, uint8_t* sum, const uint8_t* from) {
  switch (type) {
    case kValueReal: PutReal(sum, 0, Real(sum, 0) + Real(from, 0)); return true;
    case kValueInteger: {
      // The sum is tested before it is stored, so a refusal leaves the item as it was: 32000 +
      // 1000 = 33000 is refused and 32000 stays. PivotByGroups relies on this when it carries
      // partial sums into a wider list.
      const int32_t r = int32_t(S16(sum, 0)) + S16(from, 0);
      if (r < -32768 || r > 32767) return false;
      Put16(sum, 0, r);
      return true;
    }
    case kValueLong: {
      const int64_t r = int64_t(S32(sum, 0)) + S32(from, 0);
      if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return false;
      Put32(sum, 0, uint32_t(int32_t(r)));
      return true;
    }
    default: return true;  // other types are not summed
  }
}

double AsDouble(int16_t type, const uint8_t* p) {
  switch (type) {
    case kValueReal: return Real(p, 0);
    case kValueInteger: return S16(p, 0);
    case kValueLong: return S32(p, 0);
    default: return 0;
  }
}

// Sums one list by groups into a new list of the given type (wider types
// take the narrower values).
int16_t SumList(ChartDocument* document, Handle old, int16_t type, int32_t groups, Handle map, Handle* out) {
  const int16_t oldType = ValueListType(old);
  Handle sums = nullptr;
  if (int16_t error = NewValueList(document, 0, type, groups, &sums)) return error;
  const int32_t count = ValueListCount(old);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t g = map == nullptr ? i : GroupOf(map, i);
    uint8_t* sum = ValueItemAddress(sums, g);
    const uint8_t* from = ValueItemAddress(old, i);
    if (sum == nullptr || from == nullptr) continue;
    if (type == oldType) {
      // An overflow drops the partial list and starts again from the first item, integer going to
      // long and long to real, so there are at most two restarts. The running sum is what counts:
      // 30000, 10000 and -20000 in one group widen to long although the total of 20000 would fit.
      if (!AddInto(type, sum, from)) {
        DisposeValueList(&sums);
        return type == kValueInteger ? SumList(document, old, kValueLong, groups, map, out)
                                     : SumList(document, old, kValueReal, groups, map, out);
      }
    } else if (type == kValueLong) {
      // This branch is reached only after an integer list overflowed, so the items are read as
      // 16-bit numbers and sign-extended.
      uint8_t wide[4];
      Put32(wide, 0, uint32_t(int32_t(S16(from, 0))));
      if (!AddInto(kValueLong, sum, wide)) {
        DisposeValueList(&sums);
        return SumList(document, old, kValueReal, groups, map, out);
      }
    } else if (type == kValueReal) {
      PutReal(sum, 0, Real(sum, 0) + AsDouble(oldType, from));
    }
  }
  *out = sums;
  return 0;
}

// A copy of a sum list in a wider type.
int16_t Widen(ChartDocument* document, Handle list, int16_t type, Handle* out) {
  Handle wide = nullptr;
  const int32_t count = ValueListCount(list);
  if (int16_t error = NewValueList(document, 0, type, count, &wide)) return error;
  const int16_t from = ValueListType(list);
  for (int32_t i = 1; i <= count; ++i) {
    uint8_t* d = ValueItemAddress(wide, i);
    // A double holds every 32-bit integer exactly, so going through it loses nothing.
    const double v = AsDouble(from, ValueItemAddress(list, i));
    if (type == kValueLong) Put32(d, 0, uint32_t(int32_t(v)));
    else PutReal(d, 0, v);
  }
  *out = wide;
  return 0;
}

}  // namespace

// Zero means no group. A null map gives 0 too, so callers that take null as one group per item
// test for it first.
int32_t GroupOf(Handle map, int32_t n) {
  if (map == nullptr || n < 1 || n > MapCount(map)) return 0;
  return S32(Bytes(map), 4 + 4 * (n - 1));
}

int16_t NewFieldValueList(ChartDocument* document, int32_t count, int16_t table, int16_t field, Handle* list) {
  *list = nullptr;
  int16_t type = -1;
  if (int16_t error = ChartFieldType(table, field, &type)) return error;
  int16_t length = 0;
  if (type == kValueAlpha)
    if (int16_t error = ChartFieldLength(table, field, &length)) return error;
  return NewValueList(document, length, type, count, list);
}

// First gives each series a new list of the right type, then fills item j of every list from
// record j. The old value lists are freed at the start and are gone even if the reading fails; on
// failure the category list is freed, while new lists stay with their series.
int16_t ReadSeriesByField(ChartDocument* document, int16_t table, int32_t count, int16_t categoryField,
                          Handle seriesList, Handle* categoryList) {
  *categoryList = nullptr;
  if (count < 1) return kChartEmptySelection;
  int32_t remembered = 0;
  if (int16_t error = ChartCurrentRecord(table, &remembered)) return error;
  Handle categories = nullptr;
  int16_t error = NewFieldValueList(document, count, table, categoryField, &categories);
  const int16_t seriesCount = SeriesCount(seriesList);
  for (int16_t s = 1; error == 0 && s <= seriesCount; ++s) {
    uint8_t* entry = SeriesEntry(seriesList, s);
    Handle old = TakeSlotHandle(entry + kSeriesValues);
    DisposeValueList(&old);
    Handle values = nullptr;
    const int16_t source = S16(entry, kSeriesSource);
    if (source >= 1) {
      error = NewFieldValueList(document, count, table, source, &values);
    } else {
      // The type of an expression is that of its result.
      ChartFieldValue probe;
      // The expression is evaluated once before the walk, on whatever record is current, just to
      // learn its type. Should a later record yield another type, StoreRead refuses it and that
      // item stays zero.
      error = EvaluateEntry(entry, &probe);
      if (error == 0) {
        Adopt(&probe);
        const int16_t type = probe.type;
        Release(&probe);
        // An expression has no field to supply an alpha length, so the most that a length byte can
        // hold is passed.
        error = NewValueList(document, 255, type, count, &values);
      }
    }
    SetSlotHandle(SeriesEntry(seriesList, s) + kSeriesValues, values);
  }
  if (error == 0) error = ChartFirstRecord(table);
  for (int32_t j = 1; error == 0 && j <= count; ++j) {
    ChartFieldValue value;
    std::memset(&value, 0, sizeof value);
    error = ChartFieldValueOf(table, categoryField, &value);
    if (error != 0) break;
    StoreRead(&value, j, categories);
    for (int16_t s = 1; error == 0 && s <= seriesCount; ++s) {
      error = ReadEntry(document, table, SeriesEntry(seriesList, s), &value);
      if (error == 0) StoreRead(&value, j, SlotOfEntry(seriesList, s, kSeriesValues));
    }
    if (error == 0 && j < count) error = ChartNextRecord(table);
  }
  // The current record is put back after a failure too, but an earlier error is the one reported.
  // A remembered number below 1 leaves no record to return to.
  const int16_t back = remembered >= 1 ? ChartGotoRecord(table, remembered) : 0;
  if (error == 0) error = back;
  if (error != 0) {
    DisposeValueList(&categories);
    return error;
  }
  *categoryList = categories;
  return 0;
}

// Works like the record walk in ReadSeriesByField, but gives all three lists or none: on an error
// they are freed and the caller's pointers stay null.
int16_t ReadThreeFields(ChartDocument* document, int16_t table, int32_t count, int16_t field1, int16_t field2,
                        int16_t field3, Handle* list1, Handle* list2, Handle* list3) {
  *list1 = *list2 = *list3 = nullptr;
  if (count < 1) return kChartEmptySelection;
  int32_t remembered = 0;
  if (int16_t error = ChartCurrentRecord(table, &remembered)) return error;
  const int16_t fields[3] = {field1, field2, field3};
  Handle lists[3] = {};
  int16_t error = 0;
  for (int32_t k = 0; error == 0 && k < 3; ++k) error = NewFieldValueList(document, count, table, fields[k], &lists[k]);
  if (error == 0) error = ChartFirstRecord(table);
  for (int32_t j = 1; error == 0 && j <= count; ++j) {
    for (int32_t k = 0; error == 0 && k < 3; ++k) {
      ChartFieldValue value;
      std::memset(&value, 0, sizeof value);
      error = ChartFieldValueOf(table, fields[k], &value);
      if (error == 0) StoreRead(&value, j, lists[k]);
    }
    if (error == 0 && j < count) error = ChartNextRecord(table);
  }
  const int16_t back = remembered >= 1 ? ChartGotoRecord(table, remembered) : 0;
  if (error == 0) error = back;
  if (error != 0) {
    for (Handle& l : lists) DisposeValueList(&l);
    return error;
  }
  *list1 = lists[0];
  *list2 = lists[1];
  *list3 = lists[2];
  return 0;
}

// Strings compare byte for byte, so capitals count, and a null text equals only another null.
// Types without a case, such as pictures, are never equal, so MakeGroups gives each such item its
// own group.
bool ValuesEqual(int16_t type, const uint8_t* a, const uint8_t* b) {
  switch (type) {
    case kValueAlpha: return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
    case kValueReal: return Real(a, 0) == Real(b, 0);
    case kValueText: {
      Handle ha = SlotHandle(a + kTextItemHandle), hb = SlotHandle(b + kTextItemHandle);
      if (ha == nullptr || hb == nullptr) return ha == hb;
      const int32_t na = HandleByteSize(ha), nb = HandleByteSize(hb);
      return na == nb && std::memcmp(*ha, *hb, size_t(na)) == 0;
    }
    case kValueDate: return std::memcmp(a, b, 6) == 0;
    case kValueBoolean: return a[0] == b[0];
    case kValueInteger: return S16(a, 0) == S16(b, 0);
    case kValueLong:
    case kValueTime: return S32(a, 0) == S32(b, 0);
    default: return false;
  }
}

// Compares each ungrouped item with all later ones, so the work grows with the square of the
// count. Groups are numbered by first appearance: A, B, A, C gives the map 1, 2, 1, 3, moves C
// from place 4 to 3 and leaves A, B, C.
int16_t MakeGroups(ChartDocument*, Handle* map, Handle list) {
  *map = nullptr;
  const int32_t n = ValueListCount(list);
  Handle m = nullptr;
  if (int16_t error = NewMap(n, &m)) return error;
  const int16_t type = ValueListType(list);
  const int16_t size = ValueListItemSize(list);
  int32_t groups = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (GroupOf(m, i) != 0) continue;
    ++groups;
    SetGroup(m, i, groups);
    for (int32_t j = i + 1; j <= n; ++j) {
      if (GroupOf(m, j) != 0 || !ValuesEqual(type, ValueItemAddress(list, i), ValueItemAddress(list, j))) continue;
      SetGroup(m, j, groups);
      // A duplicate's place is later overwritten or cut off, so its text has to be freed now.
      if (type == kValueText) FreeSlotHandle(ValueItemAddress(list, j) + kTextItemHandle);
    }
    // The target place is free by now: it held a duplicate or an item already moved down. The move
    // waits for the inner loop, which still compares against place i.
    if (groups != i) {
      uint8_t* to = ValueItemAddress(list, groups);
      std::memmove(to, ValueItemAddress(list, i), size_t(size));
      std::memset(ValueItemAddress(list, i), 0, size_t(size));  // its handle moved with it
    }
  }
  if (groups < n) {
    // Items past the groups hold nothing of their own now.
    Put32(Bytes(list), kValueListCount, uint32_t(groups));
    (void)ResizeChartHandle(list, kValueListHeader + groups * size);  // a smaller size cannot fail
    *map = m;
    return 0;
  }
  DisposeChartHandle(m);
  return 0;
}

int16_t SumSeriesByGroups(ChartDocument* document, int32_t groups, Handle map, Handle seriesList) {
  // Each series widens by itself, so one may become long while another stays integer. An old list
  // is given up only once its sums exist; after an error the series already done keep their sums
  // and the others their per-record values.
  for (int16_t s = SeriesCount(seriesList); s >= 1; --s) {
    Handle old = SlotOfEntry(seriesList, s, kSeriesValues);
    if (old == nullptr) continue;
    Handle sums = nullptr;
    if (int16_t error = SumList(document, old, ValueListType(old), groups, map, &sums)) return error;
    old = TakeSlotHandle(SeriesEntry(seriesList, s) + kSeriesValues);
    DisposeValueList(&old);
    SetSlotHandle(SeriesEntry(seriesList, s) + kSeriesValues, sums);
  }
  return 0;
}

int16_t PivotByGroups(ChartDocument* document, int32_t valueCount, int32_t seriesGroups, Handle categoryMap,
                      Handle seriesMap, Handle* seriesList, Handle values) {
  *seriesList = nullptr;
  // The highest group number in the map gives the length of every series list.
  int32_t categoryGroups = 0;
  for (int32_t b = 1; b <= valueCount; ++b) {
    const int32_t g = categoryMap == nullptr ? b : GroupOf(categoryMap, b);
    if (g > categoryGroups) categoryGroups = g;
  }
  Handle list = nullptr;
  if (int16_t error = NewSeriesList(document, int16_t(seriesGroups), &list)) return error;
  const int16_t type = ValueListType(values);
  for (int16_t s = 1; s <= seriesGroups; ++s) {
    Handle v = nullptr;
    if (int16_t error = NewValueList(document, 0, type, categoryGroups, &v)) {
      DisposeSeriesList(document, &list);
      return error;
    }
    SetSlotHandle(SeriesEntry(list, s) + kSeriesValues, v);
  }
  for (int32_t b = 1; b <= valueCount; ++b) {
    const int16_t s = int16_t(seriesMap == nullptr ? b : GroupOf(seriesMap, b));
    const int32_t c = categoryMap == nullptr ? b : GroupOf(categoryMap, b);
    Handle target = SeriesValues(list, s);
    uint8_t* item = ValueItemAddress(target, c);
    const uint8_t* from = ValueItemAddress(values, b);
    if (item == nullptr || from == nullptr) continue;
    // The target's type is read for each record because an earlier overflow may have widened this
    // series, while the source values keep their type.
    const int16_t have = ValueListType(target);
    if (have == kValueDate) {
      std::memcpy(item, from, 6);  // the last record wins
    } else if (have == kValueReal) {
      PutReal(item, 0, Real(item, 0) + AsDouble(type, from));
    } else if (have == kValueInteger || have == kValueLong) {
      uint8_t wide[4];
      const uint8_t* add = from;
      if (have == kValueLong && type == kValueInteger) {
        Put32(wide, 0, uint32_t(int32_t(S16(from, 0))));
        add = wide;
      }
      // An overflow widens just this series and repeats the record. An integer cell at 32000 given
      // 1000 more keeps 32000, the series is copied to a long list, and the second try stores
      // 33000. Real takes every sum, so the repeating ends.
      if (!AddInto(have, item, add)) {
        Handle widened = nullptr;
        if (int16_t error = Widen(document, target, have == kValueInteger ? kValueLong : kValueReal, &widened)) {
          DisposeSeriesList(document, &list);
          return error;
        }
        Handle old = TakeSlotHandle(SeriesEntry(list, s) + kSeriesValues);
        DisposeValueList(&old);
        SetSlotHandle(SeriesEntry(list, s) + kSeriesValues, widened);
        --b;  // this record is added again to the wider list
      }
    }
  }
  *seriesList = list;
  return 0;
}

int16_t ChartDataFromSelection(ChartDocument* document, int16_t table, int16_t categoryField, Handle seriesList,
                               Handle* categoryList) {
  *categoryList = nullptr;
  int32_t count = 0;
  if (int16_t error = ChartSelectionSize(table, &count)) return error;
  Handle categories = nullptr;
  if (int16_t error = ReadSeriesByField(document, table, count, categoryField, seriesList, &categories)) return error;
  Handle map = nullptr;
  int16_t error = MakeGroups(document, &map, categories);
  const int32_t groups = ValueListCount(categories);
  // The limit is on distinct categories, not records: 40000 records in 12 categories pass, 32768
  // different ones do not.
  if (error == 0 && groups >= 32768) error = kChartTooManyCategories;
  // Without a map every category was distinct, so the per-record values already match the
  // categories one to one.
  if (error == 0 && map != nullptr) error = SumSeriesByGroups(document, groups, map, seriesList);
  DisposeChartHandle(map);
  if (error != 0) {
    DisposeValueList(&categories);
    return error;
  }
  *categoryList = categories;
  return 0;
}
