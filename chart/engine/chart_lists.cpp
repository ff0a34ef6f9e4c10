/*
 * Builds, resizes, copies and frees the lists behind a chart, where a list is one memory handle
 * with a count in its header and items of equal size after it. Items are numbered from 1 and
 * reached through ValueItemAddress or StyleItem, which answer null outside the list. Text values,
 * series names, series values and legend texts are handles stored inside items and owned by the
 * list. Shrinking and disposing free them while the old count still stands, and copying clears the
 * copied slots before filling them with new handles. GetSeriesValue and CategoryTotal turn stored
 * values into numbers for plotting.
 */
#include "chart/engine/chart_lists.h"

#include <cmath>
#include <cstdio>

#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_services.h"

using namespace chart_layout;

namespace {

int16_t MemoryError() { return ChartMemoryError(); }

// A negative count makes an empty list. The item size is not recorded in the block, so later calls
// on the list must pass the same itemBytes.
int16_t NewCounted(int16_t count, int32_t itemBytes, Handle* list) {
  if (count < 0) count = 0;
  *list = NewChartHandle(kStyleListHeader + count * itemBytes);
  if (*list == nullptr) return MemoryError();
  Put16(Bytes(*list), 0, count);
  return 0;
}

// The count is written after the resize succeeds, so a failed call leaves the old count matching
// the old block. Handles inside dropped items are not freed here; a caller whose items own handles
// frees them first. A null list answers 0 and does nothing.
int16_t ResizeCounted(Handle list, int32_t itemBytes, int16_t count) {
  if (list == nullptr) return 0;
  if (count < 0) count = 0;
  if (int16_t error = ResizeChartHandleZeroed(list, kStyleListHeader + count * itemBytes)) return error;
  Put16(Bytes(list), 0, count);
  return 0;
}

// Text lists are the ones whose items own a handle, so they need extra work when items are
// dropped, copied or disposed.
bool IsTextList(Handle list) { return list != nullptr && ValueListType(list) == kValueText; }

}  // namespace

// An alpha item is a length byte plus room for textLength characters, so a length of 20 takes 21
// bytes. The other types ignore textLength, and an unknown type has size 0.
int16_t ValueItemSize(int16_t type, int16_t textLength) {
  switch (type) {
    case kValueAlpha: return int16_t(textLength + 1);
    case kValueReal: return 8;
    case kValueText: return 6;
    case kValuePicture: return 4;
    case kValueDate: return 6;
    case kValueBoolean: return 1;
    case kValueInteger: return 2;
    case kValueLong:
    case kValueTime: return 4;
    default: return 0;
  }
}

// The item size is worked out once and stored in the header; later calls read it from there. Five
// integers, for example, need the header plus 5 * 2 = 10 bytes.
int16_t NewValueList(ChartDocument*, int16_t textLength, int16_t type, int32_t count, Handle* list) {
  if (count < 0) count = 0;
  const int16_t size = ValueItemSize(type, textLength);
  *list = NewChartHandle(kValueListHeader + count * size);
  if (*list == nullptr) return MemoryError();
  uint8_t* p = Bytes(*list);
  Put16(p, kValueListType, type);
  Put16(p, kValueListItemSize, size);
  Put32(p, kValueListCount, uint32_t(count));
  return 0;
}

// A null list answers -1 because 0 is a real type, alpha.
int16_t ValueListType(Handle list) { return list == nullptr ? -1 : S16(Bytes(list), kValueListType); }
int32_t ValueListCount(Handle list) { return list == nullptr ? 0 : S32(Bytes(list), kValueListCount); }
int16_t ValueListItemSize(Handle list) { return list == nullptr ? 0 : S16(Bytes(list), kValueListItemSize); }

// Shrinking from 5 to 2 frees the texts of items 3, 4 and 5. This has to come before the new count
// is written, since ValueItemAddress answers null for items past the count. When the list grows,
// the loop does not run.
int16_t SetValueListCount(Handle list, int32_t count) {
  if (list == nullptr) return 0;
  if (count < 0) count = 0;
  const int32_t old = ValueListCount(list);
  if (IsTextList(list))
    for (int32_t n = count + 1; n <= old; ++n) FreeSlotHandle(ValueItemAddress(list, n) + kTextItemHandle);
  if (int16_t error = ResizeChartHandleZeroed(list, kValueListHeader + count * ValueListItemSize(list)))
    return error;
  Put32(Bytes(list), kValueListCount, uint32_t(count));
  return 0;
}

// The caller's handle is set to null, so a second call does nothing. Texts are freed one by one,
// but the handles of picture items are left alone.
void DisposeValueList(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  if (IsTextList(*list)) {
    const int32_t count = ValueListCount(*list);
    for (int32_t n = 1; n <= count; ++n) FreeSlotHandle(ValueItemAddress(*list, n) + kTextItemHandle);
  }
  DisposeChartHandle(*list);
  *list = nullptr;
}

// Copies the block first, then gives text items new handles. Other lists are finished after the
// block copy; a picture list and its copy therefore name the same picture handles.
int16_t DuplicateValueList(ChartDocument*, Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  Handle h = list;
  if (int16_t error = DuplicateChartHandle(&h)) return error;
  if (!IsTextList(h)) {
    *copy = h;
    return 0;
  }
  const int32_t count = ValueListCount(h);
  // The copied slots still name the source's texts. All of them are cleared before the first text
  // is copied, so that if item 2 of 3 fails, DisposeValueList frees the copy of item 1 and leaves
  // the source's texts alone.
  for (int32_t n = 1; n <= count; ++n) ForgetSlot(ValueItemAddress(h, n) + kTextItemHandle);
  for (int32_t n = 1; n <= count; ++n) {
    Handle text = nullptr;
    const int16_t error = CopyOptionalHandle(SlotHandle(ValueItemAddress(list, n) + kTextItemHandle), &text);
    if (error != 0) {
      DisposeValueList(&h);
      return error;
    }
    SetSlotHandle(ValueItemAddress(h, n) + kTextItemHandle, text);
  }
  *copy = h;
  return 0;
}

// With 6-byte items, item 3 starts 12 bytes after the header. The pointer leads into the list's
// block, so ask for it again after any call that resizes the list.
uint8_t* ValueItemAddress(Handle list, int32_t n) {
  if (list == nullptr || n < 1 || n > ValueListCount(list)) return nullptr;
  return Bytes(list) + kValueListHeader + (n - 1) * ValueListItemSize(list);
}

// An item outside the list leaves the caller's buffer as it was. The buffer must hold
// ValueListItemSize bytes.
void GetValueItem(ChartDocument*, int32_t n, uint8_t* value, Handle list) {
  const uint8_t* item = ValueItemAddress(list, n);
  if (item != nullptr) CopyChartBytes(item, value, ValueListItemSize(list));
}

void SetValueItem(ChartDocument*, int32_t n, const uint8_t* value, Handle list) {
  uint8_t* item = ValueItemAddress(list, n);
  if (item != nullptr) CopyChartBytes(value, item, ValueListItemSize(list));
}

// The record is cleared first, so the parts that the item's type does not fill read 0. An item
// outside the list gives the type kChartNoValue, which callers can test instead of checking the
// range themselves.
void ValueItemToField(Handle list, int32_t n, ChartFieldValue* value) {
  std::memset(value, 0, sizeof *value);
  value->type = ValueListType(list);
  const uint8_t* p = ValueItemAddress(list, n);
  if (p == nullptr) {
    value->type = kChartNoValue;
    return;
  }
  switch (value->type) {
    case kValueAlpha: std::memcpy(value->value.alpha, p, size_t(ValueListItemSize(list))); break;
    case kValueReal: value->value.real = Real(p, 0); break;
    case kValueText:
      value->value.text.length = S16(p, kTextItemLength);
      value->value.text.handle = SlotHandle(p + kTextItemHandle);
      break;
    case kValuePicture: value->value.picture = SlotHandle(p); break;
    case kValueDate: std::memcpy(value->value.date, p, 6); break;
    case kValueBoolean: value->value.boolean = p[0]; break;
    case kValueInteger: value->value.integer = S16(p, 0); break;
    case kValueLong:
    case kValueTime: value->value.longValue = S32(p, 0); break;
    default: break;
  }
}

// The list's type, not value->type, decides which member is read, so the caller must hand over a
// value already in the list's type.
void FieldToValueItem(const ChartFieldValue* value, int32_t n, Handle list) {
  uint8_t* p = ValueItemAddress(list, n);
  if (p == nullptr) return;
  const int16_t size = ValueListItemSize(list);
  switch (ValueListType(list)) {
    case kValueAlpha: {
      uint8_t length = value->value.alpha[0];
      // An item of 11 bytes has room for 10 characters, so a 15-character string is cut to its
      // first 10 and the length byte says 10.
      if (length > size - 1) length = uint8_t(size - 1);
      p[0] = length;
      std::memcpy(p + 1, value->value.alpha + 1, length);
      break;
    }
    case kValueReal: PutReal(p, 0, value->value.real); break;
    case kValueText:
      Put16(p, kTextItemLength, value->value.text.length);
      // The old text is freed before the new handle goes in. The value's handle must therefore not
      // be the one this slot already holds, such as one lent by ValueItemToField for the same
      // item.
      FreeSlotHandle(p + kTextItemHandle);
      SetSlotHandle(p + kTextItemHandle, value->value.text.handle);
      break;
    case kValuePicture: SetSlotHandle(p, value->value.picture); break;
    case kValueDate: std::memcpy(p, value->value.date, 6); break;
    case kValueBoolean: p[0] = value->value.boolean; break;
    case kValueInteger: Put16(p, 0, value->value.integer); break;
    case kValueLong:
    case kValueTime: Put32(p, 0, uint32_t(value->value.longValue)); break;
    default: break;
  }
}

// The caller's type decides whether the handle is duplicated, not the type inside the source. If
// the duplication fails, the destination's handle becomes null, so it does not go on sharing the
// source's text.
int16_t CopyValueBuffer(ChartFieldValue* destination, const ChartFieldValue* source, ChartDocument*, int16_t type) {
  std::memcpy(destination, source, sizeof *destination);
  if (type != kValueText || source->value.text.handle == nullptr) return 0;
  Handle copy = source->value.text.handle;
  const int16_t error = DuplicateChartHandle(&copy);
  destination->value.text.handle = error == 0 ? copy : nullptr;
  return error;
}

// An item outside the list reads 0, as does a time or a boolean. On scale kind 1, a value of 1000
// gives 3 and a value of -5 gives 0.
double GetSeriesValue(ChartDocument* document, int16_t scaleKind, int32_t n, Handle list) {
  const uint8_t* p = ValueItemAddress(list, n);
  double value = 0;
  if (p != nullptr) {
    switch (ValueListType(list)) {
      case kValueReal: value = Real(p, 0); break;
      case kValueDate: value = DayNumberFromDate(document, S16(p, 0), S16(p, 2), S16(p, 4)); break;
      case kValueInteger: value = S16(p, 0); break;
      case kValueLong: value = S32(p, 0); break;
      default: break;
    }
  }
  if (scaleKind == 1) value = value > 0 ? std::log10(value) : 0;
  return value;
}

// The logarithm is taken per value before summing: on scale kind 1, values of 10 and 1000 total 1
// + 3 = 4. On a plain scale 5 and -3 total 8. A series with fewer than n values adds 0, and a null
// chart counts as scale kind 0.
double CategoryTotal(ChartDocument* document, Handle chart, int32_t n, Handle seriesList) {
  const int16_t kind = chart == nullptr ? 0 : int16_t(int8_t(Bytes(chart)[kChartScaleKind]));
  double total = 0;
  for (int16_t s = SeriesCount(seriesList); s >= 1; --s)
    total += std::fabs(GetSeriesValue(document, kind, n, SeriesValues(seriesList, s)));
  return total;
}

int16_t NewSeriesList(ChartDocument*, int16_t count, Handle* list) {
  return NewCounted(count, kSeriesEntryBytes, list);
}

int16_t SeriesCount(Handle list) { return list == nullptr ? 0 : S16(Bytes(list), 0); }

// A series list has the same shape as a style list, a 16-bit count and then the items, so
// StyleItem does the range check for both.
uint8_t* SeriesEntry(Handle list, int16_t n) { return StyleItem(list, n, kSeriesEntryBytes); }

Handle SeriesValues(Handle list, int16_t n) {
  const uint8_t* e = SeriesEntry(list, n);
  return e == nullptr ? nullptr : SlotHandle(e + kSeriesValues);
}

// Going from 4 series to 2 frees entries 4 and 3 before the block shrinks. The n >= 1 test ends
// the loop at the first entry when the count is negative, which ResizeCounted then treats as 0.
int16_t SetSeriesCount(ChartDocument*, int16_t count, Handle list) {
  if (list == nullptr) return 0;
  for (int16_t n = SeriesCount(list); n > count && n >= 1; --n) FreeSeriesEntry(SeriesEntry(list, n));
  return ResizeCounted(list, kSeriesEntryBytes, count);
}

// The values go through DisposeValueList rather than a plain handle release, because a text list
// has further handles inside it. The entry's own bytes stay in place; the caller drops them.
void FreeSeriesEntry(uint8_t* entry) {
  if (entry == nullptr) return;
  FreeSlotHandle(entry + kSeriesName);
  Handle values = TakeSlotHandle(entry + kSeriesValues);
  DisposeValueList(&values);
}

void DisposeSeriesList(ChartDocument*, Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int16_t n = SeriesCount(*list); n >= 1; --n) FreeSeriesEntry(SeriesEntry(*list, n));
  DisposeChartHandle(*list);
  *list = nullptr;
}

// Both handle slots are cleared right after the byte copy, so a failure leaves a copy that owns
// nothing and does not name the source's handles. The new handles are stored once both exist; if
// the values fail, the new name is freed here.
int16_t DuplicateSeriesEntry(const uint8_t* entry, uint8_t* copy) {
  std::memcpy(copy, entry, kSeriesEntryBytes);
  ForgetSlot(copy + kSeriesName);
  ForgetSlot(copy + kSeriesValues);
  Handle name = nullptr;
  if (int16_t error = CopyOptionalHandle(SlotHandle(entry + kSeriesName), &name)) return error;
  Handle values = nullptr;
  if (int16_t error = DuplicateValueList(nullptr, SlotHandle(entry + kSeriesValues), &values)) {
    DisposeChartHandle(name);
    return error;
  }
  SetSlotHandle(copy + kSeriesName, name);
  SetSlotHandle(copy + kSeriesValues, values);
  return 0;
}

int16_t DuplicateSeriesList(ChartDocument* document, Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  Handle h = list;
  if (int16_t error = DuplicateChartHandle(&h)) return error;
  const int16_t count = SeriesCount(h);
  // Slots are cleared in all entries before any entry is duplicated, because a failure disposes
  // the whole copy. Entries not yet reached would otherwise free the source's names and values.
  for (int16_t n = 1; n <= count; ++n) {
    ForgetSlot(SeriesEntry(h, n) + kSeriesName);
    ForgetSlot(SeriesEntry(h, n) + kSeriesValues);
  }
  for (int16_t n = 1; n <= count; ++n) {
    if (int16_t error = DuplicateSeriesEntry(SeriesEntry(list, n), SeriesEntry(h, n))) {
      DisposeSeriesList(document, &h);
      return error;
    }
  }
  *copy = h;
  return 0;
}

void SetSeriesSource(Handle list, int16_t n, int16_t field) {
  uint8_t* e = SeriesEntry(list, n);
  if (e != nullptr) Put16(e, kSeriesSource, field);
}

// The entry's bytes are copied as they are, so its name and values handles now belong to the list
// and the caller must not free them. On an error the list is unchanged and the caller still owns
// them.
int16_t AppendSeriesEntry(ChartDocument*, const uint8_t* entry, Handle list) {
  const int16_t count = SeriesCount(list);
  if (int16_t error = ResizeCounted(list, kSeriesEntryBytes, int16_t(count + 1))) return error;
  std::memcpy(SeriesEntry(list, int16_t(count + 1)), entry, kSeriesEntryBytes);
  return 0;
}

int16_t StyleListCount(Handle list) { return list == nullptr ? 0 : S16(Bytes(list), 0); }

// itemBytes must be the size the list was made with, since the list does not store it and a
// different size would land inside another item.
uint8_t* StyleItem(Handle list, int16_t n, int32_t itemBytes) {
  if (list == nullptr || n < 1 || n > StyleListCount(list)) return nullptr;
  return Bytes(list) + kStyleListHeader + (n - 1) * itemBytes;
}

int16_t NewFillList(ChartDocument*, int16_t count, Handle* list) { return NewCounted(count, kFillStyleBytes, list); }
int16_t NewLineList(ChartDocument*, int16_t count, Handle* list) { return NewCounted(count, kLineStyleBytes, list); }
int16_t NewTextList(ChartDocument*, int16_t count, Handle* list) { return NewCounted(count, kTextStyleBytes, list); }
int16_t NewLegendEntries(ChartDocument*, int16_t count, Handle* list) {
  return NewCounted(count, kLegendEntryBytes, list);
}

// Items that were already there keep their fills. Growing from 3 to 5 fills items 4 and 5, and
// shrinking fills none.
int16_t SetFillCount(ChartDocument* document, bool takeDefaults, int16_t count, Handle list) {
  const int16_t old = StyleListCount(list);
  if (list == nullptr || old == count) return 0;
  if (int16_t error = ResizeCounted(list, kFillStyleBytes, count)) return error;
  if (takeDefaults) {
    // The old count is passed as the starting place, so the added fills carry on the cycle of
    // defaults where the existing items stop.
    FillFromDefaults(DrawingStateOf(document).defaultFills, list, document, old);
  } else {
    const FillStyle white = DefaultFillStyle();
    for (int16_t n = int16_t(old + 1); n <= count; ++n) StoreFillStyle(StyleItem(list, n, kFillStyleBytes), white);
  }
  return 0;
}

int16_t SetTextCount(ChartDocument*, int16_t count, Handle list) {
  const int16_t old = StyleListCount(list);
  if (list == nullptr || old == count) return 0;
  if (int16_t error = ResizeCounted(list, kTextStyleBytes, count)) return error;
  for (int16_t n = int16_t(old + 1); n <= count; ++n)
    StoreTextStyle(StyleItem(list, n, kTextStyleBytes), DefaultChartTextStyle());
  return 0;
}

// Changes the length alone. Added items do not get the default line style, which SetLineCount
// writes after calling this.
int16_t SetLineListSize(Handle list, int16_t count) { return ResizeCounted(list, kLineStyleBytes, count); }

// The texts of dropped entries are not freed here, so a caller that shrinks the list frees them
// first, as RebuildLegendTexts does.
int16_t SetLegendEntryCount(Handle list, int16_t count) { return ResizeCounted(list, kLegendEntryBytes, count); }

int16_t SetLineCount(ChartDocument*, int16_t count, Handle list) {
  const int16_t old = StyleListCount(list);
  if (list == nullptr || old == count) return 0;
  if (int16_t error = SetLineListSize(list, count)) return error;
  for (int16_t n = int16_t(old + 1); n <= count; ++n)
    StoreLineStyle(StyleItem(list, n, kLineStyleBytes), DefaultLineStyle());
  return 0;
}

void DisposeLegendEntries(ChartDocument*, Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  for (int16_t n = StyleListCount(*list); n >= 1; --n)
    FreeSlotHandle(StyleItem(*list, n, kLegendEntryBytes) + kLegendEntryText);
  DisposeChartHandle(*list);
  *list = nullptr;
}

int16_t DuplicateLegendEntries(ChartDocument* document, Handle list, Handle* copy) {
  *copy = nullptr;
  if (list == nullptr) return 0;
  Handle h = list;
  if (int16_t error = DuplicateChartHandle(&h)) return error;
  const int16_t count = StyleListCount(h);
  // As with text value lists, the copied slots are cleared first so that disposing a partial copy
  // cannot free the source's texts.
  for (int16_t n = 1; n <= count; ++n) ForgetSlot(StyleItem(h, n, kLegendEntryBytes) + kLegendEntryText);
  for (int16_t n = 1; n <= count; ++n) {
    Handle text = nullptr;
    if (int16_t error =
            CopyOptionalHandle(SlotHandle(StyleItem(list, n, kLegendEntryBytes) + kLegendEntryText), &text)) {
      DisposeLegendEntries(document, &h);
      return error;
    }
    SetSlotHandle(StyleItem(h, n, kLegendEntryBytes) + kLegendEntryText, text);
  }
  *copy = h;
  return 0;
}

// If the entries cannot be copied, the destination's slot is null rather than the source's handle,
// so the two legends do not share entries even after an error.
int16_t CopyLegendBlock(uint8_t* destination, const uint8_t* legend, ChartDocument* document) {
  std::memcpy(destination, legend, kLegendBytes);
  ForgetSlot(destination + kLegendEntries);
  Handle entries = nullptr;
  const int16_t error = DuplicateLegendEntries(document, SlotHandle(legend + kLegendEntries), &entries);
  SetSlotHandle(destination + kLegendEntries, entries);
  return error;
}

// The swatch is the fill style at the start of an entry; the bytes after it are not written.
// Entries that have no matching fill keep the swatch they had.
void CopySwatchesFromFills(Handle fills, Handle entries) {
  const int16_t count = StyleListCount(entries);
  for (int16_t n = 1; n <= count; ++n) {
    const uint8_t* fill = StyleItem(fills, n, kFillStyleBytes);
    if (fill != nullptr) std::memcpy(StyleItem(entries, n, kLegendEntryBytes), fill, kFillStyleBytes);
  }
}

int16_t RebuildLegendTexts(ChartDocument*, Handle values, Handle entries) {
  if (entries == nullptr) return 0;
  const int32_t wanted = ValueListCount(values);
  // Value lists count in 32 bits and legend entries in 16. Without the limit, 70000 values would
  // wrap round to a count of 4464.
  const int16_t count = int16_t(wanted > 32767 ? 32767 : wanted);
  // Texts of entries past the new count are freed while the entries can still be reached.
  for (int16_t n = StyleListCount(entries); n > count; --n)
    FreeSlotHandle(StyleItem(entries, n, kLegendEntryBytes) + kLegendEntryText);
  if (int16_t error = SetLegendEntryCount(entries, count)) return error;
  for (int16_t n = 1; n <= count; ++n) {
    uint8_t* entry = StyleItem(entries, n, kLegendEntryBytes);
    // An entry marked custom keeps its text when the values change. The others lose their old text
    // first, and a value that gives no text leaves the entry without one.
    if (entry[kLegendEntryCustom] != 0) continue;
    FreeSlotHandle(entry + kLegendEntryText);
    ChartFieldValue value;
    ValueItemToField(values, n, &value);
    Handle text = nullptr;
    if (ValueToText(&value, 0, 0, nullptr, &text) == 0 && text != nullptr) {
      GuardChartHandle(text);
      SetSlotHandle(StyleItem(entries, n, kLegendEntryBytes) + kLegendEntryText, text);
    }
  }
  return 0;
}

// The old defaults are disposed and their field cleared before the new list is made, so a failed
// allocation leaves the document with no default fills instead of a dead handle.
void BuildDefaultFills(ChartDocument* document, int16_t count, const uint8_t* patterns,
                       const ChartPalette* palette) {
  ChartDrawingState& state = DrawingStateOf(document);
  DisposeChartHandle(state.defaultFills);
  state.defaultFills = nullptr;
  if (palette != nullptr) count = int16_t(palette->count - 1);
  Handle fills = nullptr;
  if (NewFillList(document, count, &fills) != 0) {
    std::fprintf(stderr, "*** bad default fills\n");
    return;
  }
  for (int16_t i = 0; i < count; ++i) {
    FillStyle f;
    if (palette != nullptr) {
      // The first two colours are swapped: fills 1, 2, 3 and 4 take palette entries 2, 1, 3 and 4.
      // A palette of 2 entries makes one fill, which asks for entry 2, outside the palette; the
      // test on the next lines gives it colour 0.
      const int16_t entry = i == 0 ? 2 : i == 1 ? 1 : int16_t(i + 1);
      f.kind = 1;
      f.colour = entry < palette->count ? ColourValueFromRGB(&palette->entries[entry]) : 0;
      SetPatternWord(f.pattern, 10000);
    } else {
      f.kind = 2;
      // The table must hold 8 bytes for each of the count fills.
      if (patterns != nullptr) std::memcpy(f.pattern, patterns + 8 * i, 8);
    }
    StoreFillStyle(StyleItem(fills, int16_t(i + 1), kFillStyleBytes), f);
  }
  state.defaultFills = fills;
}

// Fill n takes default (n - 1) modulo the number of defaults, plus 1. With 8 defaults and first =
// 10, fill 11 takes default 3, fill 16 takes 8 and fill 17 starts again at 1. A list grown in
// steps thus matches one grown at once.
void FillFromDefaults(Handle defaults, Handle fills, ChartDocument*, int16_t first) {
  const int16_t available = StyleListCount(defaults);
  const int16_t count = StyleListCount(fills);
  // Without any defaults the fills stay as they are, and the modulo below would divide by zero.
  if (available < 1) return;
  int16_t d = int16_t(first % available);
  for (int16_t n = int16_t(first + 1); n <= count; ++n) {
    std::memcpy(StyleItem(fills, n, kFillStyleBytes), StyleItem(defaults, int16_t(d + 1), kFillStyleBytes),
                kFillStyleBytes);
    d = int16_t((d + 1) % available);
  }
}
