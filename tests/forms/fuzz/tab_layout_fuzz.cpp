// Fuzz target: the layout of tab controls of any size over arrays of any
// count. The input is cut into parts (FormsFuzzParts):
//   0  the head: the tab count (LE 16, to 2047), the array's current element,
//      the object's rectangle, font, size (to 255) and style, the flags and
//      first tab left by an earlier layout (LE 16 each but the style)
//   1  the tabs' texts, separated by '\n' and used in turn
//   2  the storage of the boolean array "tabs_" (bits as stored) and its
//      count (the first two bytes, LE 16)
// The layout answers the flags it stores, keeps the first visible tab among
// the tabs and the selected one visible from it, and leaves every handle
// as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/tabs/tab_controls.h"
#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "forms_fuzz_world.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"

namespace {

constexpr uint8_t kTabControl = 16;
constexpr int32_t kMostTabs = 2047;
// Sizes beyond this make each input slow (every glyph is drawn to be
// measured) and already give tabs wider than 16 bits hold.
constexpr int16_t kMostFontSize = 255;

struct Reader {
  const std::string& bytes;
  size_t at = 0;
  uint8_t U8() { return at < bytes.size() ? uint8_t(bytes[at++]) : 0; }
  uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
};

Handle NewData(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

void SetVariable(ConstStringPtr name, TaggedValue* value) {
  TaggedValue old;
  GetProcessVariable(name, &old);
  ClearValue(&old);
  SetProcessVariable(name, value);  // the variable takes the value over
}

void Run(const uint8_t* bytes, size_t size) {
  const std::vector<std::string> parts = FormsFuzzParts(bytes, size, 3);
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  const std::string headBytes = part(0);
  Reader head{headBytes};
  const int32_t count = head.U16() % (kMostTabs + 1);
  const int16_t current = int16_t(head.U16());
  Rect rect;
  rect.top = int16_t(head.U16());
  rect.left = int16_t(head.U16());
  rect.bottom = int16_t(head.U16());
  rect.right = int16_t(head.U16());
  const int16_t font = int16_t(head.U16());
  const int16_t fontSize = int16_t(head.U16() % (kMostFontSize + 1));
  const uint8_t style = head.U8();
  const uint16_t flags = head.U16();
  const int16_t first = int16_t(head.U16());

  std::vector<std::string> texts;
  const std::string textBytes = part(1);
  for (size_t at = 0; at <= textBytes.size();) {
    const size_t end = std::min(textBytes.find('\n', at), textBytes.size());
    texts.push_back(textBytes.substr(at, std::min<size_t>(end - at, 255)));
    at = end + 1;
  }
  TaggedValue array;
  MakeUndefinedValue(&array);
  InitTextArray(&array);
  for (int32_t i = 0; i < count; ++i) {
    const std::string& t = texts[size_t(i) % texts.size()];
    Str255 p;
    p[0] = uint8_t(t.size());
    std::memcpy(p + 1, t.data(), t.size());
    FormsFuzzMust(ValueArrayAppendText(&array, p) == 0, "a tab's text was not appended");
  }
  SetValueArrayCurrent(&array, current);
  SetVariable(reinterpret_cast<ConstStringPtr>("\x04" "tabs"), &array);
  const std::string enabledBytes = part(2);
  TaggedValue enabled;
  MakeUndefinedValue(&enabled);
  enabled.tag = kTagBooleanArray;
  Reader enabledHead{enabledBytes};
  SetValueArrayCount(&enabled, int16_t(enabledHead.U16()));
  SetValueArrayElements(&enabled, NewData(enabledBytes.substr(std::min<size_t>(2, enabledBytes.size()))));
  SetVariable(reinterpret_cast<ConstStringPtr>("\x05" "tabs_"), &enabled);

  Handle object = NewVariableObject(nullptr);
  FormsFuzzMust(object != nullptr, "no object");
  VariableObject* v = ActiveData(object);
  v->displayType = kTabControl;
  v->head.rect = rect;
  v->fontNumber = font;
  v->fontSize = fontSize;
  v->textStyle = style;
  std::memcpy(v->variableName, "\x04" "tabs", 5);
  SetTabFlags(object, flags);
  SetFirstTab(object, first);

  for (int pass = 0; pass < 2; ++pass) {
    const int16_t laidOut = TabLayout(object);
    FormsFuzzMust(uint16_t(laidOut) == TabFlags(object), "the layout answered other flags than it stored");
    FormsFuzzMust((laidOut & kTabsLaidOut) != 0, "a layout not marked as laid out");
    const int16_t shownFirst = FirstTab(object);
    FormsFuzzMust(shownFirst >= 1 && shownFirst <= std::max<int32_t>(count, 1), "the first tab is not a tab");
    const int32_t selected = std::min<int32_t>(current < 0 ? 1 : current, count);
    FormsFuzzMust(selected < 1 || (laidOut & kTabsOverflow) == 0 || shownFirst <= selected,
                  "the selected tab lies before the first shown");
  }

  FreeHandle(object);
  ClearVariableTable(ProcessVariableTable());
}

std::string Head(uint16_t count, int16_t current, Rect r, int16_t font, int16_t size, uint8_t style, uint16_t flags,
                 int16_t first) {
  std::string h;
  auto put16 = [&](uint16_t w) {
    h.push_back(char(w & 0xFF));
    h.push_back(char(w >> 8));
  };
  put16(count);
  for (int16_t w : {current, r.top, r.left, r.bottom, r.right, font, size}) put16(uint16_t(w));
  h.push_back(char(style));
  put16(flags);
  put16(uint16_t(first));
  return h;
}

void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  // Ten tabs in 400 pixels with the eighth selected; many tabs of a huge
  // font in a narrow control; a control laid out before with its first tab
  // past the tabs.
  FormsFuzzWriteSeed("tab_layout", "ten-of-eighty",
                     FormsFuzzJoin({Head(10, 8, Rect{0, 0, 200, 400}, 21, 12, 0, 0, 1),
                                    "Tab one\nTab two\nTab three\nTab four\nTab five"}));
  FormsFuzzWriteSeed("tab_layout", "many-huge",
                     FormsFuzzJoin({Head(2000, 1999, Rect{0, 0, 20, 60}, 21, 250, 1, 0, 1),
                                    std::string(255, 'W'), std::string("\x10\x00\xff\x00", 4)}));
  FormsFuzzWriteSeed("tab_layout", "first-past-the-tabs",
                     FormsFuzzJoin({Head(3, -5, Rect{10, 300, 40, 20}, 0, 0, 0, kTabsLaidOut | kTabsOverflow, 900),
                                    "a\n\nb"}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  static GrafPtr world = [] {
    GrafPtr made = nullptr;
    const Rect bounds{0, 0, 60, 80};
    FormsFuzzMust(NewOffscreenWorld(&made, 32, &bounds, nullptr, nullptr, 0) == 0, "no off-screen world");
    return made;  // kept, current, to the process's end: the layout measures in it
  }();
  SetCurrentWorld(world, nullptr);
  WriteSeeds();
  // The first run loads what stays loaded (the fonts).
  static bool warm = false;
  if (!warm) {
    warm = true;
    Run(bytes, size);
  }
  FormsFuzzBegin(bytes, size);
  Run(bytes, size);
  FormsFuzzEnd();
  return 0;
}
