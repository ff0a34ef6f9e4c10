/*
 * Evaluates names through the host and turns the answers, and an area's variable entries, into
 * what the commands return. VTSplitValueName picks one of two host codes for a name, and
 * VTEvaluateName stores the answer in a TaggedValue that its caller must clear. Listing and lookup
 * share one reference format, menu id in the upper 16 bits and item number in the lower, so a
 * listed reference finds its entry again. A DialogObjects on the stack surrounds the evaluations
 * that need the open dialog.
 */
#include "plugins/vtpro/entry/vt_variable_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"

namespace {

constexpr uint8_t kTokenisedMark = 215;
constexpr int16_t kGroupIcon = 813, kVariableIconBase = 150;
constexpr uint8_t kUndefinedKind = 5;

void CutInto(StringPtr to, const uint8_t* from, uint8_t length, uint8_t max) {
  to[0] = std::min(length, max);
  std::memcpy(to + 1, from, to[0]);
}

// The object list of the editor's dialog open for the area, for the time
// a name is evaluated: the dialog's variables are then in reach.
class DialogObjects {
 public:
  explicit DialogObjects(Handle context) {
    if (context == nullptr) return;
    dialog_ = VTContext(context)->openDialog;
    list_ = VTDialogObjectList(dialog_);
  }
  // Ends on every return path what the constructor began, so the object must be a named local,
  // declared before the first name is evaluated.
  ~DialogObjects() { VTDialogCall(EX_DIALOG_CONTEXT_LEAVE, dialog_, list_); }

 private:
  intptr_t dialog_ = 0, list_ = 0;
};

int16_t EvaluatedKind(ConstStringPtr name) {
  TaggedValue v;
  VTEvaluateName(name, &v);
  const int16_t kind = int8_t(v.tag);
  ClearValue(&v);  // the host answers a copy
  return kind;
}

bool VariablesMenuHasItems(Handle context) {
  Handle menu = VTContext(context)->variablesMenu;
  return menu != nullptr && MenuItemCount(menu) > 0;
}

// Copies the entries out of the list handle, so that host calls made while they are in use cannot
// move them away from pointers into the vector.
std::vector<VTVariableEntry> Entries(Handle context) {
  Handle list = VTContext(context)->variableSourceList;
  std::vector<VTVariableEntry> out;
  const int32_t n = VTVariableCount(list);
  for (int32_t i = 0; i < n; ++i) out.push_back(*VTVariableAt(list, i));
  return out;
}

// The icon follows the current value, so each variable written costs one host evaluation: kind 16
// becomes field type 9 and icon 159. Menu 193, item 2 gives the reference 193 * 65536 + 2 =
// 12648450.
void WriteVariable(VTHierListWriter* w, const VTVariableEntry& e, int32_t flags) {
  const int32_t reference = int32_t(e.menuId) * 65536 + e.item;
  const int16_t icon = int16_t(kVariableIconBase + VTValueKindToFieldType(EvaluatedKind(e.variableName)));
  if ((flags & 0x0001) != 0)
    w->Item(icon, reference, 0, e.variableName, false, false);
  else
    w->Item(icon, reference, 0, e.label, false);
}

}  // namespace

// A mark counts only when a character follows it: a bare "<>" or a lone 215 stays a plain name.
// "<>abc" has length 5, so 5 - 2 = 3 characters are copied, `out` becomes "abc" and the result is
// 1. Each form is cut to 31 characters, so `out` needs 32 bytes.
int16_t VTSplitValueName(ConstStringPtr name, StringPtr out) {
  Str255 scratch;
  if (out == nullptr) out = scratch;
  out[0] = 0;
  if (name[0] == 0) return 0;
  if (name[0] >= 3 && name[1] == '<' && name[2] == '>') {
    CutInto(out, name + 3, uint8_t(name[0] - 2), 31);
    return 1;
  }
  if (name[0] >= 2 && name[1] == kTokenisedMark) {
    CutInto(out, name + 2, uint8_t(name[0] - 1), 31);
    return 1;
  }
  CutInto(out, name + 1, name[0], 31);
  return 0;
}

void VTEvaluateName(ConstStringPtr name, TaggedValue* value) {
  // The old content is overwritten, not released, so the value passed in must own nothing.
  std::memset(value, 0, sizeof *value);
  value->tag = kUndefinedKind;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  const int16_t code = VTSplitValueName(name, b.text) ? EX_VALUE_GET_TOKENIZED : EX_VALUE_GET;
  b.handle = value;
  // A host error is not reported: the value stays undefined.
  if (VTSendHost(code, &b) != 0) {
    ClearValue(value);
    value->tag = kUndefinedKind;
  }
}

// The payload is a 4-byte count followed by the element handle. A 16-bit array in an 8-byte handle
// has room for 8 / 2 - 1 = 3 elements, whatever its count says. With elements 7, 9, 9 the number 9
// is met first at i = 2, and the result is 1.
int32_t VTFindInArrayValue(const TaggedValue* value, int32_t number) {
  if (value == nullptr || (value->tag != kTagIntegerArray && value->tag != kTagLongintArray)) return -1;
  int32_t count = 0;
  Handle elements = nullptr;
  std::memcpy(&count, value->payload, 4);
  std::memcpy(&elements, value->payload + 4, sizeof elements);
  if (count <= 0 || elements == nullptr) return -1;
  const int32_t width = value->tag == kTagIntegerArray ? 2 : 4;
  // Element 0 is not used; never read past the handle.
  const int32_t held = HandleByteSize(elements) / width - 1;
  count = std::min(count, held);
  for (int32_t i = 1; i <= count; ++i) {
    int32_t element = 0;
    if (width == 2) {
      int16_t e;
      std::memcpy(&e, *elements + i * 2, 2);
      element = e;
    } else {
      std::memcpy(&element, *elements + i * 4, 4);
    }
    if (element == number) return i - 1;
  }
  return -1;
}

namespace {

// The element handle and the even element width of a text array value;
// false for another value or a handle too short for its width word.
bool TextArrayShape(const TaggedValue* value, Handle* elements, int32_t* width) {
  if (value == nullptr || value->tag != kTagFixedStringArray) return false;
  std::memcpy(elements, value->payload + 4, sizeof *elements);
  if (*elements == nullptr || HandleByteSize(*elements) < 2) return false;
  *width = LoadLE16(reinterpret_cast<const uint8_t*>(**elements));
  *width += *width & 1;
  return *width > 0;
}

}  // namespace

// The handle starts with a 2-byte width, and element 0 takes up room but is not counted. A width
// of 15 is rounded up to 16, so 66 bytes hold (66 - 2) / 16 - 1 = 3 elements: a stored count of 5
// comes back as 3, a negative one as 0.
int32_t VTTextArrayCount(const TaggedValue* value) {
  Handle elements = nullptr;
  int32_t width = 0;
  if (!TextArrayShape(value, &elements, &width)) return 0;
  int32_t n = 0;
  std::memcpy(&n, value->payload, 4);
  const int32_t room = (HandleByteSize(elements) - 2) / width - 1;
  return std::clamp(n, 0, std::max(room, 0));
}

void VTTextArrayElement(const TaggedValue* value, int32_t i, StringPtr out) {
  out[0] = 0;
  Handle elements = nullptr;
  int32_t width = 0;
  if (i < 1 || i > VTTextArrayCount(value) || !TextArrayShape(value, &elements, &width)) return;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(*elements) + 2 + i * width;
  // The element's first byte is its length; the limit of width - 1 keeps the copy inside the
  // element when that byte is too large.
  out[0] = uint8_t(std::min<int32_t>(s[0], width - 1));
  std::memcpy(out + 1, s + 1, out[0]);
}

// Several kinds share a field type, so the mapping cannot be reversed. A kind without a case
// passes through: undefined 5 stays 5, which is also the result for kind 13.
int16_t VTValueKindToFieldType(int16_t kind) {
  switch (kind) {
    case 10: case 19: return 3;
    case 13: return 5;
    case 14: return 1;
    case 15: return 8;
    case 16: return 9;
    case 17: return 4;
    case 18: return 2;
    case 21: case 24: return 0;
    case 22: return 6;
    default: return kind;
  }
}

int16_t VTGetValueKind(Handle context, ConstStringPtr name) {
  if (name[0] == 0) return kUndefinedKind;
  DialogObjects objects(context);
  const int16_t kind = EvaluatedKind(name);
  return kind == 10 ? int16_t(3) : kind;
}

// An entry with item 0 heads the group of its menu id. Once one group exists, variables are
// written only beneath their own group, and those of menu 193 or of a menu without a heading are
// left out. Without groups the entries form one flat list.
OSErr VTVariablesToHierList(Handle context, int32_t flags, Handle* list) {
  if (context == nullptr) return OSErr(kVTNotAnArea);
  std::vector<VTVariableEntry> entries;
  if (VariablesMenuHasItems(context)) entries = Entries(context);
  const VTVariableEntry* groups[kVTLastVariablesMenuId - kVTMainVariablesMenuId + 1] = {};
  bool anyGroup = false, anyVariable = false;
  for (const VTVariableEntry& e : entries) {
    if (e.item != 0) {
      anyVariable = true;
      continue;
    }
    if (e.menuId < kVTMainVariablesMenuId || e.menuId > kVTLastVariablesMenuId) continue;
    const VTVariableEntry*& g = groups[e.menuId - kVTMainVariablesMenuId];
    if (g == nullptr) g = &e;
    anyGroup = true;
  }
  if (!anyGroup && !anyVariable) return OSErr(kVTNoVariables);
  DialogObjects objects(context);
  VTHierListWriter w;
  if (anyGroup) {
    for (int16_t id = kVTMainVariablesMenuId; id <= kVTLastVariablesMenuId; ++id) {
      const VTVariableEntry* g = groups[id - kVTMainVariablesMenuId];
      if (g == nullptr) continue;
      const int32_t reference = int32_t(id) * 65536 + g->item;
      if ((flags & 0x0001) != 0)
        w.Item(kGroupIcon, reference, 0, g->variableName, true, false);
      else
        w.Item(kGroupIcon, reference, 0, g->label, true);
      for (const VTVariableEntry& e : entries)
        if (e.item != 0 && e.menuId == id && id != kVTMainVariablesMenuId) WriteVariable(&w, e, flags);
      w.End();
    }
  } else {
    for (const VTVariableEntry& e : entries) WriteVariable(&w, e, flags);
  }
  w.End();
  return w.Into(list);
}

// A non-zero *entry selects by reference and fills in the name, value, kind and label. With zero,
// the name and kind select the entry, and *entry and the label are filled in.
OSErr VTFindVariable(Handle context, int32_t* entry, StringPtr name, int32_t* value, int32_t* kind, StringPtr label) {
  if (context == nullptr) return OSErr(kVTNotAnArea);
  label[0] = 0;
  if (*entry != 0) {
    if (!VariablesMenuHasItems(context)) return OSErr(kVTVariableNotFound);
    const int16_t menuId = int16_t(uint32_t(*entry) >> 16), item = int16_t(*entry & 0xFFFF);
    for (const VTVariableEntry& e : Entries(context)) {
      if (e.menuId != menuId || e.item != item) continue;
      std::memcpy(label, e.label, size_t(std::min<uint8_t>(e.label[0], 63)) + 1);
      std::memcpy(name, e.variableName, size_t(std::min<uint8_t>(e.variableName[0], 31)) + 1);
      *value = e.value;
      *kind = e.kind;
      return 0;
    }
    return OSErr(kVTVariableNotFound);
  }
  if (name[0] == 0) return OSErr(kVTNoNumberNorName);
  const int16_t wanted = int16_t(*kind & 0xFFFF);
  for (const VTVariableEntry& e : Entries(context)) {
    if (PStrCompare(e.variableName, name) != 0 || e.kind != wanted) continue;
    // For kind 3 the name and kind are not enough: the value has to match too.
    if (wanted == 3 && e.value != *value) continue;
    *entry = int32_t(e.menuId) * 65536 + e.item;
    VTAreaContext* c = VTContext(context);
    Handle menu = c->variablesMenu;
    if (e.menuId > kVTMainVariablesMenuId && e.menuId - kVTMainVariablesMenuId < kVTVariablesSubmenus &&
        c->variablesSubmenus[e.menuId - kVTMainVariablesMenuId] != nullptr)
      menu = c->variablesSubmenus[e.menuId - kVTMainVariablesMenuId];
    // This path reads the label from the menu itself, not from the entry; it stays empty when the
    // item number lies outside the menu.
    if (menu != nullptr && e.item >= 1 && e.item <= MenuItemCount(menu)) ReadMenuItemText(menu, e.item, label);
    return 0;
  }
  return OSErr(kVTVariableNotFound);
}

int32_t VTVariablesListCommand(const VTCommandCall& call) {
  return VTVariablesToHierList(call.context, *static_cast<int32_t*>(call.params[1]),
                               static_cast<Handle*>(call.params[2]));
}

int32_t VTFindVariableCommand(const VTCommandCall& call) {
  return VTFindVariable(call.context, static_cast<int32_t*>(call.params[1]), static_cast<StringPtr>(call.params[2]),
                        static_cast<int32_t*>(call.params[3]), static_cast<int32_t*>(call.params[4]),
                        static_cast<StringPtr>(call.params[5]));
}

int32_t VTValueKindCommand(const VTCommandCall& call) {
  return VTGetValueKind(call.context, static_cast<ConstStringPtr>(call.params[1]));
}
