#include "chart/engine/chart_record.h"

#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_services.h"
#include "foundation/foundation.h"
#include "language/language.h"

using namespace chart_layout;

namespace {

// Handle slots of the frames besides the data and style lists.
constexpr int32_t kFrame2DSlots[] = {kChartItemFills,
                                     kChartItemTexts,
                                     kChartLabelFormat,
                                     kChart2DLabels + kLabelFormat,
                                     kChart2DLabels + kLabelBytes + kLabelFormat,
                                     kChart2DTitles + kLabelFormat,
                                     kChart2DTitles + kTitleBytes + kLabelFormat,
                                     kChart2DTitles + kTitleText,
                                     kChart2DTitles + kTitleBytes + kTitleText};
constexpr int32_t kFrame3DSlots[] = {kChart3DLabels + kLabelFormat,
                                     kChart3DLabels + kLabelBytes + kLabelFormat,
                                     kChart3DLabels + 2 * kLabelBytes + kLabelFormat,
                                     kChart3DTitles + kLabelFormat,
                                     kChart3DTitles + kTitleBytes + kLabelFormat,
                                     kChart3DTitles + 2 * kTitleBytes + kLabelFormat,
                                     kChart3DTitles + kTitleText,
                                     kChart3DTitles + kTitleBytes + kTitleText,
                                     kChart3DTitles + 2 * kTitleBytes + kTitleText};
constexpr int32_t kTipFormatSlots[] = {kChartTips + kTipValueFormat + kFormatHandle,
                                       kChartTips + kTipSecondFormat + kFormatHandle};
constexpr int32_t kListSlots[] = {kChartSeriesFills, kChartSeriesLines};

// The format names of the format menus (items 1 to 29).
const char* const kFormatNames[29] = {
    "###,##0",     "###,##0.00",   "0",          "0.00",        "0%",           "0.00%",
    "$###,##0",    "$###,##0.00",  "0.0",        "0.000",       "#,##0;(#,##0)", "#,##0.00;(#,##0.00)",
    "0.0E+00",     "0.00E+00",     "# ?/?",      "# \?\?/\?\?",     "0000",         "General",
    "Short",       "Abbreviated",  "Long",       "MM/DD/YYYY",  "Month Day, Year", "Abbr: Month Day, Year",
    "HH:MM:SS",    "HH:MM",        "Hour Min Sec", "Hour Min",  "HH:MM AM/PM"};

uint8_t* RecordOf(Handle chart) { return Bytes(chart); }

void Store(uint8_t* p, int32_t at, const LineStyle& s) { StoreLineStyle(p + at, s); }
void Store(uint8_t* p, int32_t at, const FillStyle& s) { StoreFillStyle(p + at, s); }

void HandleText(Handle h, StringPtr text, int32_t maximum) {
  text[0] = 0;
  if (h == nullptr) return;
  int32_t n = HandleByteSize(h);
  if (n > maximum) n = maximum;
  text[0] = uint8_t(n);
  std::memcpy(text + 1, *h, size_t(n));
}

void AppendText(StringPtr text, const uint8_t* bytes, int32_t length) {
  int32_t room = 255 - text[0];
  if (length > room) length = room;
  if (length <= 0) return;
  std::memcpy(text + 1 + text[0], bytes, size_t(length));
  text[0] = uint8_t(text[0] + length);
}

void AppendC(StringPtr text, const char* s) {
  AppendText(text, reinterpret_cast<const uint8_t*>(s), int32_t(std::strlen(s)));
}

// A value formatted as text, appended (at most 255 characters of it).
void AppendValue(StringPtr text, const ChartFieldValue* value, int16_t dateCode, int16_t timeCode,
                 ConstStringPtr format) {
  Handle h = nullptr;
  if (ValueToText(value, dateCode, timeCode, format, &h) != 0 || h == nullptr) return;
  int32_t n = HandleByteSize(h);
  if (n > 255) n = 255;
  AppendText(text, reinterpret_cast<const uint8_t*>(*h), n);
  FreeHandle(h);
}

void DefaultAxis(uint8_t* p, int32_t axis, int32_t grid, int32_t label, int32_t title, bool majorGrid) {
  p[axis + kAxisMinorTick] = 0;
  p[axis + kAxisMajorTick] = 3;
  Store(p, axis + kAxisLine, DefaultLineStyle());
  Store(p, grid + kGridMinorLine, DefaultLineStyle());
  p[grid + kGridMajorShown] = majorGrid ? 1 : 0;
  Store(p, grid + kGridMajorLine, DefaultLineStyle());
  p[label + kLabelPosition] = 1;
  StoreTextStyle(p + label + kLabelStyle, DefaultChartTextStyle());
  // The title: the label block's fields with position 0 and no text.
  std::memcpy(p + title, p + label, kLabelBytes);
  ForgetSlot(p + title + kLabelFormat);
  std::memset(p + title + kTitleRect, 0, 8);
  ForgetSlot(p + title + kTitleText);
  p[title + kTitlePosition] = 0;
}

void DefaultLegend(uint8_t* p) {
  uint8_t* l = p + kChartLegend;
  l[kLegendStacked] = 1;
  l[kLegendHPlace] = 3;
  l[kLegendVPlace] = 2;
  StoreLineStyle(l + kLegendFrame, DefaultLineStyle());
  StoreFillStyle(l + kLegendBackground, DefaultFillStyle());
  StoreTextStyle(l + kLegendText, DefaultChartTextStyle());
  Put16(l, kLegendHMargin, 8);
  Put16(l, kLegendVMargin, 8);
  Put16(l, kLegendBoxSize, 16);
}

void DefaultFrame(uint8_t* p, bool twoD) {
  if (twoD) {
    Store(p, kChartPlotFrame, DefaultLineStyle());
    Store(p, kChartPlotFill, DefaultFillStyle());
    for (int32_t a = 0; a < 2; ++a)
      DefaultAxis(p, kChart2DAxes + a * kAxisBytes, kChart2DGrids + a * kGridBytes, kChart2DLabels + a * kLabelBytes,
                  kChart2DTitles + a * kTitleBytes, a == 1);
    return;
  }
  Put32(p, kChartRotation, uint32_t(25) << 16);
  Put32(p, kChartElevation, uint32_t(10) << 16);
  for (int32_t a = 0; a < 3; ++a) {
    DefaultAxis(p, kChart3DAxes + a * kAxisBytes, kChart3DGrids + a * kGridBytes, kChart3DLabels + a * kLabelBytes,
                kChart3DTitles + a * kTitleBytes, true);
    Store(p, kChartWalls + a * kChartWallBytes, DefaultLineStyle());
    Store(p, kChartWalls + a * kChartWallBytes + kLineStyleBytes, DefaultFillStyle());
  }
}

// Frees every handle the record's common part owns (not the type's part).
void FreeCommonHandles(ChartDocument* document, Handle chart) {
  uint8_t* p = RecordOf(chart);
  for (int32_t at : kTipFormatSlots) FreeSlotHandle(p + at);
  Handle entries = TakeSlotHandle(p + kChartLegend + kLegendEntries);
  DisposeLegendEntries(document, &entries);
  for (int32_t at : kListSlots) FreeSlotHandle(p + at);
  Handle series = TakeSlotHandle(p + kChartSeriesList);
  DisposeSeriesList(document, &series);
  Handle categories = TakeSlotHandle(p + kChartCategories);
  DisposeValueList(&categories);
  Handle names = TakeSlotHandle(p + kChartSeriesNames);
  DisposeValueList(&names);
  if (p[kChartLayoutFlag] != 0)
    for (int32_t at : kFrame2DSlots) FreeSlotHandle(p + at);
  else
    for (int32_t at : kFrame3DSlots) FreeSlotHandle(p + at);
}

void DetachData(Handle chart) {
  uint8_t* p = RecordOf(chart);
  TakeSlotHandle(p + kChartSeriesList);
  TakeSlotHandle(p + kChartCategories);
  TakeSlotHandle(p + kChartSeriesNames);
}

// Drops a record that never got (or lost) its type's part.
void DropRecord(ChartDocument* document, Handle* chart) {
  RecordOf(*chart)[kChartType] = 0;
  DisposeChartRecord(document, chart);
}

int16_t Resize(Handle chart, int32_t size, int32_t common) {
  const int32_t old = HandleByteSize(chart);
  if (int16_t error = ResizeChartHandle(chart, size)) return error;
  if (size > common) {
    const int32_t from = old < common ? old : common;
    std::memset(*chart + from, 0, size_t(size - from));
  }
  return 0;
}

void AppendPercent(StringPtr text, double value, double total, bool parentheses) {
  uint8_t number[256];
  if (total > 0) {
    ChartRealToText(value / total * 100.0, 2, number);
    TrimZeros(number);
  } else {
    number[0] = 1;
    number[1] = '0';
  }
  if (parentheses) AppendC(text, " (");
  AppendText(text, number + 1, number[0]);
  AppendC(text, "%");
  if (parentheses) AppendC(text, ")");
}

}  // namespace

ConstStringPtr ChartFormatName(int16_t n) {
  static uint8_t names[29][32];
  static bool made = false;
  if (!made) {
    for (int32_t i = 0; i < 29; ++i) {
      const size_t length = std::strlen(kFormatNames[i]);
      names[i][0] = uint8_t(length);
      std::memcpy(names[i] + 1, kFormatNames[i], length);
    }
    made = true;
  }
  return n >= 1 && n <= 29 ? names[n - 1] : nullptr;
}

bool ChartIs2D(Handle chart) { return chart != nullptr && RecordOf(chart)[kChartLayoutFlag] != 0; }

OSErr CreateChartRecord(ChartDocument* document, int16_t type, int16_t placement, const Rect* frame, int16_t table,
                          int16_t field1, int16_t field2, int16_t field3, Handle series, Handle categories,
                          Handle names, Handle* chart) {
  *chart = nullptr;
  const bool twoD = IsChart2DCode(type);
  Handle h = NewChartHandle(twoD ? kChart2DBytes : kChart3DBytes);
  if (h == nullptr) return ChartMemoryError();
  uint8_t* p = RecordOf(h);
  p[kChartType] = uint8_t(type);
  p[kChartChanged] = 1;
  p[kChartLayoutFlag] = twoD ? 1 : 0;
  p[kChartPlacement] = uint8_t(placement);
  PutRect(p, kChartFrameRect, *frame);
  PutRect(p, kChartPlotRect, Rect{0, 0, 100, 100});
  for (int32_t i = 0; i < 4; ++i) p[kChartAutoFlags + i] = 1;
  p[kChartCategoryStep] = 1;
  p[kChartSeriesStep] = 1;
  p[kChartTips + kTipContents] = 7;
  p[kChartTips + kTipToolBar] = 1;
  DefaultLegend(p);
  const Handle firstValues = SeriesValues(series, 1);
  p[kChartScaleKind] = firstValues != nullptr && ValueListType(firstValues) == kValueDate ? 2 : 0;
  p[kChartSeriesFieldFlag] = field2 != 0 ? 1 : 0;
  Put16(p, kChartSourceTable, table);
  Put16(p, kChartSourceField1, field1);
  Put16(p, kChartSourceField2, field2);
  Put16(p, kChartSourceField3, field3);
  SetSlotHandle(p + kChartSeriesList, series);
  SetSlotHandle(p + kChartCategories, categories);
  SetSlotHandle(p + kChartSeriesNames, names);

  // The empty style lists; without them the record cannot stand.
  int16_t error = 0;
  Handle lists[5] = {};
  error = NewFillList(document, 0, &lists[0]);
  if (error == 0) error = NewLineList(document, 0, &lists[1]);
  if (error == 0) error = NewLegendEntries(document, 0, &lists[2]);
  if (error == 0 && twoD) error = NewFillList(document, 0, &lists[3]);
  if (error == 0 && twoD) error = NewTextList(document, 0, &lists[4]);
  SetSlotHandle(p + kChartSeriesFills, lists[0]);
  SetSlotHandle(p + kChartSeriesLines, lists[1]);
  SetSlotHandle(p + kChartLegend + kLegendEntries, lists[2]);
  if (twoD) {
    SetSlotHandle(p + kChartItemFills, lists[3]);
    SetSlotHandle(p + kChartItemTexts, lists[4]);
  }
  if (error == 0) {
    DefaultFrame(p, twoD);
    error = CallChartTypeHandler(document, ChartMsgInitPart, 0, nullptr, h);
  }
  if (error != 0) {
    DetachData(h);
    DropRecord(document, &h);
    return error;
  }
  error = CallChartTypeHandler(document, ChartMsgLayout, 0, nullptr, h);
  if (error == 0) error = SetChartFrame(document, frame, h);
  if (error != 0) {
    DetachData(h);
    DisposeChartRecord(document, &h);
    return error;
  }
  *chart = h;
  return 0;
}

int16_t CreateSampleChart(ChartDocument* document, int16_t type, const Rect* frame, Handle* chart) {
  *chart = nullptr;
  static constexpr int16_t kValues[3][3] = {{50, 15, 10}, {60, 25, 20}, {70, 35, 30}};
  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = NewSeriesList(document, 3, &series);
  for (int16_t s = 1; error == 0 && s <= 3; ++s) {
    Handle values = nullptr;
    error = NewValueList(document, 0, kValueInteger, 3, &values);
    if (error != 0) break;
    for (int32_t n = 1; n <= 3; ++n) Put16(ValueItemAddress(values, n), 0, kValues[s - 1][n - 1]);
    SetSlotHandle(SeriesEntry(series, s) + kSeriesValues, values);
  }
  if (error == 0) error = NewValueList(document, 0, kValueInteger, 3, &categories);
  if (error == 0) error = NewValueList(document, 0, kValueInteger, 3, &names);
  if (error == 0) {
    for (int32_t n = 1; n <= 3; ++n) {
      Put16(ValueItemAddress(categories, n), 0, int16_t(n));
      Put16(ValueItemAddress(names, n), 0, int16_t(n));
    }
    error = CreateChartRecord(document, type, 1, frame, 0, 0, 0, 0, series, categories, names, chart);
  }
  if (error != 0) {
    DisposeSeriesList(document, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
    return error;
  }
  // No grid lines and no axis labels: the shown bytes of the 3-D grid and
  // label blocks, cleared at the same places in either layout.
  uint8_t* p = RecordOf(*chart);
  for (int32_t a = 0; a < 3; ++a) {
    p[kChart3DGrids + a * kGridBytes + kGridMinorShown] = 0;
    p[kChart3DLabels + a * kLabelBytes + kLabelPosition] = 0;
  }
  return CallChartTypeHandler(document, ChartMsgLayout, 0, nullptr, *chart);
}

int16_t DuplicateChartRecord(ChartDocument* document, Handle chart, Handle* copy) {
  *copy = nullptr;
  if (chart == nullptr) return 0;
  const int32_t size = HandleByteSize(chart);
  Handle h = NewChartHandle(size);
  if (h == nullptr) return ChartMemoryError();
  const uint8_t* s = RecordOf(chart);
  uint8_t* p = RecordOf(h);
  const bool twoD = s[kChartLayoutFlag] != 0;
  const int32_t common = twoD ? kChart2DBytes : kChart3DBytes;
  std::memcpy(p, s, kChartHeadBytes);
  // Nothing the copy holds is its own until duplicated: a failure part-way
  // disposes only what was made.
  for (int32_t at : kTipFormatSlots) ForgetSlot(p + at);
  int16_t error = 0;
  for (int32_t at : kTipFormatSlots) {
    Handle dup = nullptr;
    if (CopyOptionalHandle(SlotHandle(s + at), &dup) == 0) SetSlotHandle(p + at, dup);
  }
  error = CopyLegendBlock(p + kChartLegend, s + kChartLegend, document);
  std::memcpy(p + kChartUndo, s + kChartUndo, 24);
  for (int32_t at : kListSlots) {
    Handle dup = nullptr;
    if (error == 0) error = CopyOptionalHandle(SlotHandle(s + at), &dup);
    SetSlotHandle(p + at, dup);
  }
  Handle list = nullptr;
  if (error == 0) error = DuplicateSeriesList(document, SlotHandle(s + kChartSeriesList), &list);
  SetSlotHandle(p + kChartSeriesList, list);
  list = nullptr;
  if (error == 0) error = DuplicateValueList(document, SlotHandle(s + kChartCategories), &list);
  SetSlotHandle(p + kChartCategories, list);
  list = nullptr;
  if (error == 0) error = DuplicateValueList(document, SlotHandle(s + kChartSeriesNames), &list);
  SetSlotHandle(p + kChartSeriesNames, list);
  if (size >= common) {
    std::memcpy(p + 334, s + 334, size_t(common - 334));
    if (twoD)
      for (int32_t at : kFrame2DSlots) ForgetSlot(p + at);
    else
      for (int32_t at : kFrame3DSlots) ForgetSlot(p + at);
    const int32_t* slots = twoD ? kFrame2DSlots : kFrame3DSlots;
    const int32_t count = twoD ? 7 : 6;
    for (int32_t i = 0; i < count && error == 0; ++i) {
      Handle dup = nullptr;
      error = CopyOptionalHandle(SlotHandle(s + slots[i]), &dup);
      SetSlotHandle(p + slots[i], dup);
    }
  }
  if (error == 0) error = CallChartTypeHandler(document, ChartMsgCopyPart, reinterpret_cast<intptr_t>(chart), nullptr, h);
  if (error != 0) {
    DropRecord(document, &h);
    return error;
  }
  *copy = h;
  return 0;
}

void DisposeChartRecord(ChartDocument* document, Handle* chart) {
  if (chart == nullptr || *chart == nullptr) return;
  FreeCommonHandles(document, *chart);
  CallChartTypeHandler(document, ChartMsgFreePart, 0, nullptr, *chart);
  DisposeChartHandle(*chart);
  *chart = nullptr;
}

int16_t InstallChartData(ChartDocument* document, int16_t minimum, const ChartDataBlock* data, Handle chart) {
  if (ValueListCount(data->categories) < minimum) return kChartTooFewValues;
  uint8_t* p = RecordOf(chart);
  Handle old = TakeSlotHandle(p + kChartSeriesList);
  DisposeSeriesList(document, &old);
  old = TakeSlotHandle(p + kChartCategories);
  DisposeValueList(&old);
  old = TakeSlotHandle(p + kChartSeriesNames);
  DisposeValueList(&old);
  SetSlotHandle(p + kChartSeriesList, data->series);
  SetSlotHandle(p + kChartCategories, data->categories);
  SetSlotHandle(p + kChartSeriesNames, data->names);
  return 0;
}

int16_t ResizeChartRecord2D(Handle chart, int32_t size) { return Resize(chart, size, kChart2DBytes); }
int16_t ResizeChartRecord3D(Handle chart, int32_t size) { return Resize(chart, size, kChart3DBytes); }

int16_t FormatCodesFromText(ChartDocument*, ConstStringPtr text, uint8_t* block) {
  block[kFormatDateCode] = 0;
  block[kFormatTimeCode] = 0;
  const int32_t length = text == nullptr ? 0 : text[0];
  if (length > 0) {
    for (int16_t item = 19; item <= 29; ++item) {
      ConstStringPtr name = ChartFormatName(item);
      if (name[0] == length && std::memcmp(name + 1, text + 1, size_t(length)) == 0) {
        if (item <= 24) block[kFormatDateCode] = uint8_t(item - 18);
        else block[kFormatTimeCode] = uint8_t(item - 24);
        break;
      }
    }
  }
  Handle h = SlotHandle(block + kFormatHandle);
  if (h == nullptr) {
    h = NewChartHandle(length);
    if (h == nullptr) return ChartMemoryError();
    SetSlotHandle(block + kFormatHandle, h);
  } else if (int16_t error = ResizeChartHandle(h, length)) {
    return error;
  }
  if (length > 0) std::memcpy(*h, text + 1, size_t(length));
  return 0;
}

void NormalizeValueLabels(Handle chart) {
  uint8_t* p = RecordOf(chart);
  if (p[kChartLayoutFlag] == 0) return;
  const int8_t type = int8_t(p[kChartType]);
  if (p[kChartLabelDisplay] >= 1 && p[kChartLabelDisplay] <= 4 && type == 8) p[kChartLabelDisplay] = 2;
  uint8_t& position = p[kChartLabelPosition];
  switch (position) {
    case 7:
      if (type != 6) position = 4;
      break;
    case 8:
    case 9:
    case 10:
      if (type != 8) position = 4;
      break;
    case 2:
    case 3:
    case 5:
    case 6:
      if (type == 8 || type == 6) position = 4;
      break;
    default: break;
  }
}

void NormalizeTipSettings(Handle chart) {
  uint8_t* p = RecordOf(chart);
  uint8_t* tips = p + kChartTips;
  const int8_t type = int8_t(p[kChartType]);
  const bool keep = (tips[kTipDisplay] == 1 || tips[kTipDisplay] == 2) && type != 8 && type != 7 &&
                    p[kChartLayoutFlag] != 0;
  if (!keep) tips[kTipDisplay] = 0;
  if (tips[kTipMode] < 1 || tips[kTipMode] > 2) tips[kTipMode] = 0;
  if (tips[kTipContents] < 1 || tips[kTipContents] > 7) tips[kTipContents] = 4;
}

void GetTipSettings(const uint8_t* tips, ChartTipsBlock* block) {
  std::memcpy(block->settings, tips, 4);
  if (block->valueFormat != nullptr) HandleText(SlotHandle(tips + kTipValueFormat + kFormatHandle), block->valueFormat, 255);
  if (block->secondFormat != nullptr)
    HandleText(SlotHandle(tips + kTipSecondFormat + kFormatHandle), block->secondFormat, 255);
  if (block->method != nullptr) {
    const uint8_t* name = tips + kTipMethod;
    const uint8_t n = name[0] > kTipMethodMax ? uint8_t(kTipMethodMax) : name[0];
    block->method[0] = n;
    std::memcpy(block->method + 1, name + 1, n);
  }
}

void SetTipSettings(ChartDocument* document, Handle chart, const ChartTipsBlock* block, uint8_t* tips) {
  std::memcpy(tips, block->settings, 4);
  NormalizeTipSettings(chart);
  if (block->valueFormat != nullptr) FormatCodesFromText(document, block->valueFormat, tips + kTipValueFormat);
  if (block->secondFormat != nullptr) FormatCodesFromText(document, block->secondFormat, tips + kTipSecondFormat);
  if (block->method != nullptr) {
    const uint8_t n = block->method[0] > kTipMethodMax ? uint8_t(kTipMethodMax) : block->method[0];
    std::memset(tips + kTipMethod, 0, kTipMethodMax + 1);
    tips[kTipMethod] = n;
    std::memcpy(tips + kTipMethod + 1, block->method + 1, n);
  }
}

void GetValueLabelSettings(ChartValueLabelBlock* block, Handle chart) {
  const uint8_t* p = RecordOf(chart);
  block->position = p[kChartLabelPosition];
  block->display = int16_t(p[kChartLabelDisplay] + 1);
  block->orientation = p[kChartLabelOrientation];
  if (block->text != nullptr) HandleText(SlotHandle(p + kChartLabelFormat), block->text, 255);
}

void SetValueLabelSettings(ChartDocument* document, const ChartValueLabelBlock* block, Handle chart) {
  uint8_t* p = RecordOf(chart);
  if (block->position >= 0 && block->position <= 10) p[kChartLabelPosition] = uint8_t(block->position);
  if (block->display >= 1 && block->display <= 5) p[kChartLabelDisplay] = uint8_t(block->display - 1);
  if (block->orientation >= 0 && block->orientation <= 3) p[kChartLabelOrientation] = uint8_t(block->orientation);
  if (block->text != nullptr) FormatCodesFromText(document, block->text, p + kChartLabelDateCode);
}

void StoreTipTexts(uint8_t* tips) {
  for (int32_t at : {kTipValueFormat, kTipSecondFormat}) {
    uint8_t* format = tips + at;
    std::memset(format + kFormatText, 0, kFormatTextMax + 1);
    HandleText(SlotHandle(format + kFormatHandle), format + kFormatText, kFormatTextMax);
  }
}

void LoadTipTexts(ChartDocument* document, uint8_t* tips) {
  for (int32_t at : {kTipValueFormat, kTipSecondFormat}) {
    uint8_t* format = tips + at;
    ForgetSlot(format + kFormatHandle);  // what a document holds there means nothing
    if (format[kFormatText] > kFormatTextMax) format[kFormatText] = kFormatTextMax;
    if (format[kFormatText] != 0) FormatCodesFromText(document, format + kFormatText, format);
  }
}

void AppendPercentageText(bool newLine, bool parentheses, double value, double total, StringPtr text) {
  if (newLine) AppendC(text, "\r");
  AppendPercent(text, value, total, parentheses);
}

void BuildTipText(ChartDocument* document, Handle chart, const uint8_t* tips, int16_t category, int16_t series,
                  StringPtr text) {
  text[0] = 0;
  const uint8_t* p = RecordOf(chart);
  const uint8_t contents = tips[kTipContents];
  if ((contents & 1) != 0 && category != 0) {
    ChartFieldValue value;
    ValueItemToField(SlotHandle(p + kChartCategories), category, &value);
    if (value.type != kChartNoValue) AppendValue(text, &value, 0, 0, nullptr);
  }
  if ((contents & 2) != 0 && series >= 1) {
    if ((contents & 1) != 0) AppendC(text, " / ");
    const uint8_t* entry = StyleItem(SlotHandle(p + kChartLegend + kLegendEntries), series, kLegendEntryBytes);
    if (entry != nullptr) {
      uint8_t name[256];
      HandleText(SlotHandle(entry + kLegendEntryText), name, 255);
      AppendText(text, name + 1, name[0]);
    }
  }
  if ((contents & 4) != 0) {
    if ((contents & 3) != 0) AppendC(text, " : ");
    Handle seriesList = SlotHandle(p + kChartSeriesList);
    Handle values = SeriesValues(seriesList, series);
    const uint8_t display = tips[kTipDisplay];
    if (display != 1) {
      ChartFieldValue value;
      ValueItemToField(values, category, &value);
      uint8_t format[256];
      HandleText(SlotHandle(tips + kTipValueFormat + kFormatHandle), format, 255);
      if (value.type != kChartNoValue)
        AppendValue(text, &value, tips[kTipValueFormat + kFormatDateCode], tips[kTipValueFormat + kFormatTimeCode],
                    format);
    }
    if (display == 1 || display == 2) {
      const double v = GetSeriesValue(document, int8_t(p[kChartScaleKind]), category, values);
      const double total = CategoryTotal(document, chart, category, seriesList);
      AppendPercent(text, v, total, display == 2);
    }
  }
}

int16_t CallTipMethod(ChartDocument* document, Handle chart, int32_t objectNumber, int16_t first, int16_t second) {
  const uint8_t* name = RecordOf(chart) + kChartTips + kTipMethod;
  if (name[0] == 0) return 0;
  uint8_t method[kTipMethodMax + 1];
  const uint8_t n = name[0] > kTipMethodMax ? uint8_t(kTipMethodMax) : name[0];
  method[0] = n;
  std::memcpy(method + 1, name + 1, n);
  int32_t number = 0;
  if (int16_t error = ChartMethodNumber(method, &number)) return error;
  if (number < 1) return 0;
  Handle parameters = nullptr;
  if (int16_t error = NewMethodParams(4, &parameters)) return error;
  MakeLongintValue(MethodParamAt(1, parameters), document == nullptr ? 0 : int32_t(document->reference));
  MakeLongintValue(MethodParamAt(2, parameters), objectNumber);
  MakeLongintValue(MethodParamAt(3, parameters), first);
  MakeLongintValue(MethodParamAt(4, parameters), second);
  const int16_t error = ChartRunMethod(number, parameters, 4);
  DisposeChartHandle(parameters);
  return error;
}
