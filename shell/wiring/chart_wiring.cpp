// The chart area package: its entry is the host's built-in package 14500,
// and the language's chart commands and the shell's chart reset call it
// directly, with the host's copy of its data handle.
//
// The language's GRAPH commands hand their arguments as language values;
// the package reads a command's parameters in the forms its declaration
// (STR# 14500) gives them, as every plug-in call does. The bridge below
// lays each value out in its declared form, calls the package, and puts
// the numbers the package wrote back into the values. A command the
// package does not declare, or one called with too few values, is not
// called at all.
#include <cstring>
#include <vector>

#include "chart/chart_entry.h"
#include "commands/charts/chart_commands.h"
#include "foundation/memory/tagged_value.h"
#include "language/interpreter/plugin_calls.h"
#include "language/values/value_ops.h"
#include "plugins/host/loader/chart_package.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/ui/chart_helpers.h"
#include "shell/wiring/wiring_parts.h"
#include "web/formpages/chart_lookup.h"

namespace {

constexpr int32_t kChartPlainPictureObjects = -3;

// The declared parameter types of chart command `command`; false when the
// package does not declare it.
bool ChartDeclaration(int16_t command, CommandEntry* entry) {
  const int16_t count = PackageCommandCount();
  for (int16_t i = 1; i <= count; ++i)
    if (GetPackageCommand(i, entry) && entry->commandListId == kChartPackageId && entry->commandNumber == command &&
        entry->name[0] > 0)
      return true;
  return false;
}

// One parameter in its declared form.
struct DeclaredSlot {
  uint8_t type = 0;
  union {
    int16_t i16;
    int32_t i32;
    double real;
    uint8_t string[256];
    PluginTextRecord text;
  } u{};
};

bool IsNumber(const TaggedValue* v) {
  return v->tag == kTagReal || v->tag == kTagInteger || v->tag == kTagLongint || v->tag == kTagBoolean;
}
double NumberOf(const TaggedValue* v) {
  return v->tag == kTagBoolean ? (ValueBoolean(v) != 0 ? 1.0 : 0.0) : ValueAsNumber(v);
}

// The number the package left in the slot, into the value (by its tag).
void WriteBack(const DeclaredSlot& s, TaggedValue* v) {
  double n = 0;
  switch (s.type) {
    case 1: case 20: n = s.u.i16; break;
    case 2: n = s.u.i32; break;
    case 13: case 14: case 18: n = s.u.real; break;
    default: return;
  }
  if (!IsNumber(v) || NumberOf(v) == n) return;
  if (v->tag == kTagReal) MakeRealValue(v, n);
  else if (v->tag == kTagInteger) SetValueInteger(v, int16_t(n));
  else if (v->tag == kTagLongint) MakeLongintValue(v, int32_t(n));
}

void ChartCallBridge(int16_t command, void* arguments, Handle* data, intptr_t* result) {
  auto* args = static_cast<ChartCallArguments*>(arguments);
  CommandEntry entry{};
  if (args == nullptr || !ChartDeclaration(command, &entry) || args->count < entry.parameterCount) return;
  std::vector<DeclaredSlot> slots(size_t(entry.parameterCount));
  std::vector<void*> block(size_t(entry.parameterCount) + 1, nullptr);
  for (int16_t i = 0; i < entry.parameterCount; ++i) {
    DeclaredSlot& s = slots[size_t(i)];
    TaggedValue* v = args->values[i];
    s.type = entry.parameterTypes[i];
    switch (s.type) {
      case 1: case 20: s.u.i16 = int16_t(int32_t(NumberOf(v))); break;
      case 2: s.u.i32 = int32_t(NumberOf(v)); break;
      case 13: case 14: case 18: s.u.real = NumberOf(v); break;
      case 4: GetValueString(v, s.u.string); break;
      case 5:
        if (v->tag != kTagText) return;
        s.u.text.length = int16_t(ValueTextLength(v));
        s.u.text.text = ValueTextHandle(v);
        break;
      case 15: case 19:
        if (!IsArrayTag(v->tag)) return;
        block[size_t(i)] = v;
        continue;
      default: return;  // a form the language's chart commands never pass
    }
    block[size_t(i)] = &s.u;
  }
  ChartAreaEntry(command, block.data(), data, result);
  for (int16_t i = 0; i < entry.parameterCount; ++i) WriteBack(slots[size_t(i)], args->values[i]);
}

// The web's chart images: the package's own picture command (9) on the
// area a variable names, all its objects as a plain picture.
Handle ChartPicture(int32_t reference) {
  int32_t area = reference;
  int32_t objects = kChartPlainPictureObjects;
  void* parameters[] = {&area, &objects, nullptr};
  intptr_t result = 0;
  ChartAreaEntry(kChartPictureSelector, parameters, &ChartPackageData, &result);
  return reinterpret_cast<Handle>(result);
}

}  // namespace

void WireChart() {
  SetBuiltInPackageEntry(kChartPackageId, ChartAreaEntry);
  InstallChartArea(ChartAreaEntry, &ChartPackageData);
  InstallChartPackageEntry(ChartCallBridge, &ChartPackageData);
  InstallChartPictureSource(ChartPicture);
}
