// A chart package that records each chart command it is sent, with its
// arguments written out, and answers documents and types as a test sets.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "commands/charts/chart_commands.h"
#include "foundation/memory/tagged_value.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"

namespace chart_test {

struct ChartRecorder {
  std::vector<std::string> calls;
  intptr_t document = 7;  // what 27 and 64 answer
  std::vector<intptr_t> types;  // what 92 answers, in turn
};
inline ChartRecorder* gRecorder = nullptr;

inline std::string ChartValueText(const TaggedValue* v) {
  char buffer[64];
  if (IsArrayTag(v->tag)) {
    std::string out = "[";
    const int32_t n = ValueArraySize(v);
    for (int32_t i = 1; i <= n; ++i) {
      if (i > 1) out += " ";
      if (v->tag == kTagTextArray) {
        Str255 t;
        ValueArrayGetText(v, i, 255, t);
        out += std::string(reinterpret_cast<const char*>(t + 1), t[0]);
      } else if (v->tag == kTagDateArray) {
        out += "d";
      } else {
        std::snprintf(buffer, sizeof buffer, "%g", ValueArrayGetNumber(v, i));
        out += buffer;
      }
    }
    return out + "]";
  }
  if (v->tag == kTagText) {
    uint8_t s[256] = {};
    GetValueString(v, s);
    return "'" + std::string(reinterpret_cast<const char*>(s + 1), s[0]) + "'";
  }
  std::snprintf(buffer, sizeof buffer, "%g", ValueAsNumber(v));
  return buffer;
}

inline void RecordChartCall(int16_t command, void* arguments, Handle*, intptr_t* result) {
  const auto* args = static_cast<ChartCallArguments*>(arguments);
  // The package fills the options it is asked for.
  if (command == 86) {
    for (double v : {3.0, 0.0}) ValueArrayAppendNumber(args->values[2], v);
  }
  std::string line = std::to_string(command) + "(";
  for (int16_t i = 0; i < args->count; ++i) line += (i ? "," : "") + ChartValueText(args->values[i]);
  if (command == 27 || command == 64) *result = gRecorder->document;
  if (command == 92 && !gRecorder->types.empty()) {
    *result = gRecorder->types.front();
    gRecorder->types.erase(gRecorder->types.begin());
  }
  gRecorder->calls.push_back(line + ")");
}

}  // namespace chart_test
