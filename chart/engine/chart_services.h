// The chart area's core services under the names the chart engine calls
// them by, mapped onto the package's own operations (chart_memory.h,
// chart_toolbox.h, chart_host.h). Only what the engine calls is here.
#pragma once

#include <cstdint>

#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "platform/mem/handles.h"

// Memory.
inline int16_t ChartMemoryError() { const OSErr e = LastMemoryError();
  return int16_t(e != 0 ? int16_t(e) : int16_t(-108)); }
// Replaces *h by a new copy of its block; -109 when it is not a handle.
inline int16_t DuplicateChartHandle(Handle* h) { return CloneChartHandle(h); }
inline int16_t ResizeChartHandleZeroed(Handle h, int32_t size) { return ResizeZeroed(h, size); }
inline void ClearBytes(void* p, int32_t count) {
  if (count > 0) ZeroBytes(p, count);
}
inline bool ChartBytesEqual(const void* a, const void* b, int32_t count) { return BytesEqual(a, b, count); }
// A copy of an optional handle: none gives none (answer 0).
inline int16_t CopyOptionalHandle(Handle source, Handle* copy) {
  *copy = source;
  if (source == nullptr) return 0;
  const int16_t error = DuplicateChartHandle(copy);
  if (error != 0) *copy = nullptr;
  return error;
}
inline int32_t ChartHandleSize(Handle h) { return h == nullptr ? 0 : HandleByteSize(h); }

// Colours: ColourValue (0xRRGGBB00) to and from three 16-bit components.
inline void RGBFromColourValue(uint32_t value, RGBColor* rgb) { PackedToRGB(value, rgb); }
inline uint32_t ColourValueFromRGB(const RGBColor* rgb) { return RGBToPacked(rgb); }
// The foreground from a ColourValue (the nearest classic colour on a port
// without colour).
inline void SetForeColourFromValue(uint32_t value) { SetForePacked(value); }
inline void SetForeColourFromRGB(const RGBColor* rgb) { SetForeRGBOrClassic(rgb); }

// Records of a table (the host's call-back).
inline int16_t ChartCurrentRecord(int16_t table, int32_t* position) {
  return ChartSelectedRecordNumber(table, position);
}
inline int16_t ChartGotoRecord(int16_t table, int32_t position) { return ChartGotoSelectedRecord(table, position); }
inline int16_t ChartFieldValueOf(int16_t table, int16_t field, ChartFieldValue* value) {
  return ChartGetFieldValue(table, field, value);
}
inline int16_t ChartTokenizeExpression(Handle text, Handle* tokens) { return ChartTokenizeFormula(text, tokens); }
inline int16_t ChartEvaluateTokens(Handle tokens, ChartFieldValue* value) { return ChartRunFormula(value, tokens); }
inline int16_t ChartMethodNumber(ConstStringPtr name, int32_t* number) { return ChartFindMethod(name, number); }
inline int16_t ChartRunMethod(int32_t number, Handle parameters, int16_t count) {
  return ChartExecuteMethod(number, parameters, count);
}
// The document's value formatting of a typed value.
inline int16_t ValueToText(const ChartFieldValue* value, int16_t dateCode, int16_t timeCode, ConstStringPtr format,
                           Handle* text) {
  return ChartValueToText(value, dateCode, timeCode, format, text);
}
