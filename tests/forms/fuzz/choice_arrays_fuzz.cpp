// Fuzz target: the choices of array-bound objects over arrays of any shape.
// The input is cut into parts (FormsFuzzParts):
//   0  the head: array tag (one of the choice kinds, or a number that names
//      a hierarchical list), element count (LE 32), current element (LE 16),
//      the index asked, the step's start, the element asked to element 0,
//      bytes cut off the storage's end, the boolean array's count (LE 16)
//   1  the elements: the storage's bytes for numbers, dates and fixed
//      strings (a fixed string array begins with its element size, any
//      size); for texts, per element a stored length (LE 16), a size and
//      that many characters; for pictures a size and the bytes
//   2  the object's display format
//   3  the storage of the boolean array "choice_" (bits as stored)
//   4  the typed text of the type-ahead search
//   5  the text typed into the combo box's entry area
//   6  the entry area's filter text (none when the part is missing)
// Every choice text asked for lies within what the value holds; the walk
// over selectable choices stays within the count; copying to element 0 and
// storing the combo text leave every handle owned once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/entry/entry_filter.h"
#include "forms/model/object_options.h"
#include "forms/model/form_object.h"
#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_text.h"
#include "foundation/text/time_text.h"
#include "forms_fuzz_world.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

namespace {

constexpr uint8_t kTags[] = {kTagRealArray,       kTagIntegerArray, kTagLongintArray,    kTagDateArray,
                             kTagTextArray,       kTagPictureArray, kTagFixedStringArray, kTagEightByteArray,
                             kTagRealArrayAlt,    kTagTimeArray,    kTagBooleanArray,    kTagLongint,
                             kTagReal};

struct Reader {
  const std::string& bytes;
  size_t at = 0;
  uint8_t U8() { return at < bytes.size() ? uint8_t(bytes[at++]) : 0; }
  uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
  uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
  std::string Take(size_t n) {
    const std::string s = bytes.substr(std::min(at, bytes.size()), n);
    at += s.size();
    return s;
  }
  bool More() const { return at < bytes.size(); }
};

Handle NewData(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Storage of handle-holding elements: each element owns a handle of its
// own, as the language makes them; only the counts and sizes are damaged.
std::string HandleElements(uint8_t tag, const std::string& part) {
  Reader r{part};
  std::string storage;
  while (r.More() && storage.size() < 64 * size_t(kTextElementSize)) {
    if (tag == kTagTextArray) {
      const uint16_t length = r.U16();
      Handle h = NewData(r.Take(r.U8()));
      uint8_t element[kTextElementSize];
      SetTextElement(element, length, h);
      storage.append(reinterpret_cast<const char*>(element), sizeof element);
    } else {
      Handle h = NewData(r.Take(r.U8()));
      storage.append(reinterpret_cast<const char*>(&h), sizeof h);
    }
  }
  return storage;
}

// Frees the handles of elements cut off the storage or past the count (the
// array does not hold them, so clearing it does not).
void FreeCutHandles(uint8_t tag, const std::string& storage, size_t kept, int32_t count) {
  const size_t size = tag == kTagTextArray ? size_t(kTextElementSize) : sizeof(Handle);
  for (size_t at = 0; at + size <= storage.size(); at += size) {
    if (at + size <= kept && int64_t(at / size) <= count) continue;
    Handle h = tag == kTagTextArray ? TextElementHandle(storage.data() + at) : nullptr;
    if (tag != kTagTextArray) std::memcpy(&h, storage.data() + at, sizeof h);
    if (h) FreeHandle(h);
  }
}

// The entry filter of an options record holding the text.
Handle Filter(const std::string& text) {
  Handle options = NewObjectOptions();
  FormsFuzzMust(options != nullptr, "no options");
  const int32_t at = int32_t(offsetof(ObjectOptions, longText));
  const std::string t = text.substr(0, 255);
  ResizeHandle(options, at + 1 + int32_t(t.size()));
  FormsFuzzMust(HandleByteSize(options) == at + 1 + int32_t(t.size()), "the options did not grow");
  uint8_t* p = reinterpret_cast<uint8_t*>(*options) + at;
  p[0] = uint8_t(t.size());
  std::memcpy(p + 1, t.data(), t.size());
  Handle filter = BuildEntryFilter(options, nullptr);
  FreeHandle(options);
  return filter;
}

void SetVariable(const char* name, const TaggedValue& value) {
  Str255 n;
  n[0] = uint8_t(std::strlen(name));
  std::memcpy(n + 1, name, n[0]);
  TaggedValue old;
  GetProcessVariable(n, &old);
  ClearValue(&old);
  SetProcessVariable(n, &value);
}

// Every character of a choice text is read (a text past its storage shows
// as a sanitizer report).
uint32_t Touch(const uint8_t* text, int16_t length) {
  FormsFuzzMust(length >= 0, "a choice text of a negative length");
  uint32_t sum = 0;
  for (int16_t i = 0; i < length; ++i) sum += text[i];
  return sum;
}

void Run(const uint8_t* bytes, size_t size) {
  const std::vector<std::string> parts = FormsFuzzParts(bytes, size, 7);
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  const std::string headBytes = part(0);
  Reader head{headBytes};
  const uint8_t tag = kTags[head.U8() % sizeof kTags];
  const int32_t count = int32_t(head.U32());
  const int16_t current = int16_t(head.U16());
  const int16_t asked = int16_t(head.U16());
  const int16_t from = int16_t(head.U16());
  const int16_t copied = int16_t(head.U16());
  const uint8_t cut = head.U8();
  const int16_t enabledCount = int16_t(head.U16());

  TaggedValue value;
  MakeUndefinedValue(&value);
  if (tag == kTagLongint || tag == kTagReal) {
    // A number: the token of a hierarchical list (none is live here).
    const uint32_t bits = head.U32();
    if (tag == kTagLongint) {
      MakeLongintValue(&value, int32_t(bits));
    } else {
      double x = 0;
      const uint64_t wide = (uint64_t(bits) << 32) | head.U32();
      std::memcpy(&x, &wide, sizeof x);
      MakeRealValue(&value, x);
    }
  } else {
    const bool handles = tag == kTagTextArray || tag == kTagPictureArray;
    const std::string storage = handles ? HandleElements(tag, part(1)) : part(1);
    const size_t kept = storage.size() - std::min<size_t>(cut % 16, storage.size());
    if (handles) FreeCutHandles(tag, storage, kept, count % 4096);
    value.tag = tag;
    SetValueArrayCount(&value, count % 4096);
    SetValueArrayElements(&value, NewData(storage.substr(0, kept)));
    SetValueArrayCurrent(&value, current);
  }

  Str255 format;
  const std::string formatBytes = part(2).substr(0, 255);
  format[0] = uint8_t(formatBytes.size());
  std::memcpy(format + 1, formatBytes.data(), format[0]);
  Handle object = NewVariableObject(format);
  FormsFuzzMust(object != nullptr, "no object");
  VariableObject* v = ActiveData(object);
  v->displayType = kActiveDropDownList;
  std::memcpy(v->variableName, "\x06" "choice", 7);

  TaggedValue enabled;
  MakeUndefinedValue(&enabled);
  enabled.tag = kTagBooleanArray;
  SetValueArrayCount(&enabled, enabledCount);
  SetValueArrayElements(&enabled, NewData(part(3)));

  const std::string typed = part(4).substr(0, kTypeAheadMax);
  TypeAheadText[0] = uint8_t(typed.size());
  std::memcpy(TypeAheadText + 1, typed.data(), typed.size());

  const int32_t held = IsArrayTag(value.tag) ? HeldCount(&value) : 0;
  const int32_t last = std::min<int32_t>(std::max(held, 0) + 2, 300);
  uint32_t sum = 0;
  for (int32_t i = -1; i <= last; ++i) {
    TaggedValue scratch;
    const uint8_t* text = nullptr;
    int16_t length = -1;
    int32_t picture = -1;
    const bool found = GetChoiceItemText(object, int16_t(i), &value, &scratch, &text, &length, &picture);
    FormsFuzzMust(found || length == 0, "a missing choice has a text");
    FormsFuzzMust(!found || i <= held || !IsArrayTag(value.tag), "a choice past the storage has a text");
    sum += Touch(text, length);
    ClearValue(&scratch);
    sum += IsChoiceEnabled(&enabled, int16_t(i)) ? 1 : 0;
  }
  for (int16_t step : {int16_t(1), int16_t(-1)}) {
    const int16_t next = NextSelectableItem(object, &value, step, from);
    FormsFuzzMust(next == from || (next >= 1 && next <= std::max(held, 0)), "a step left the choices");
  }
  const int16_t found = FindItemByPrefix(&value, object);
  FormsFuzzMust(found == 0 || (found >= 1 && found <= held), "a typed prefix found no choice");
  Str255 shown;
  CurrentChoiceItemText(object, &value, shown);
  sum += Touch(shown + 1, shown[0]);
  (void)sum;

  CopyElementToFirst(&value, copied);
  CopyElementToFirst(&value, asked);
  {
    TaggedValue scratch;
    const uint8_t* text = nullptr;
    int16_t length = -1;
    GetChoiceItemText(object, 0, &value, &scratch, &text, &length, nullptr);
    Touch(text, length);
    ClearValue(&scratch);
  }

  // The combo box stores the typed text in element 0 of its variable.
  SetVariable("choice", value);  // the variable takes the array over
  const Rect box{0, 0, 20, 200};
  TextEditRecord* editor = TextEditNewStyled(&box, &box);
  FormsFuzzMust(editor != nullptr, "no entry editor");
  const std::string entered = part(5);
  TextEditSetText(entered.data(), int32_t(entered.size()), editor);
  Handle filter = parts.size() > 6 ? Filter(parts[6]) : nullptr;
  Str255 without;
  EnteredTextWithoutFilter(filter, editor, without);
  if (!EntryFilterHasMask(filter))
    FormsFuzzMust(without[0] == std::min<size_t>(entered.size(), 255), "the entered text was cut otherwise");
  StoreComboEntryText(filter, editor, object);
  DisposeEntryFilter(&filter);
  TextEditDispose(editor);

  ClearValue(&enabled);
  FreeHandle(object);
  ClearVariableTable(ProcessVariableTable());
  std::memset(TypeAheadText, 0, sizeof TypeAheadText);
}

// Seeds: a text array with a separator, a fixed string array of an odd
// element size, a longint array whose count claims more than it holds.
void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  auto headOf = [](uint8_t tagIndex, int32_t count, int16_t current) {
    std::string h;
    h.push_back(char(tagIndex));
    for (int i = 0; i < 4; ++i) h.push_back(char((uint32_t(count) >> (8 * i)) & 0xFF));
    const int16_t words[] = {current, 1, 1, 2};
    for (int16_t w : words) {
      h.push_back(char(w & 0xFF));
      h.push_back(char((w >> 8) & 0xFF));
    }
    h.push_back(0);
    h += std::string("\x03\x00", 2);
    return h;
  };
  std::string texts;
  for (const char* t : {"zero", "Red", "-", "Green", "Blue"}) {
    texts += std::string(1, char(std::strlen(t))) + std::string(1, 0) + char(std::strlen(t)) + t;
  }
  FormsFuzzWriteSeed("choice_arrays", "texts",
                     FormsFuzzJoin({headOf(4, 4, 1), texts, "", std::string("\x0B", 1), "G", "Grey"}));
  std::string fixed = std::string("\x05\x00", 2);
  for (const char* t : {"\x04zero", "\x03one", "\x04two!", "\x05three"}) fixed += std::string(t, 5);
  FormsFuzzWriteSeed("choice_arrays", "fixed-odd-size",
                     FormsFuzzJoin({headOf(6, 3, 2), fixed, "!", "", "t", "tw", "##-##"}));
  std::string longs;
  for (int32_t n : {0, 7, -3, 2147483647}) longs.append(reinterpret_cast<const char*>(&n), 4);
  FormsFuzzWriteSeed("choice_arrays", "count-past-storage",
                     FormsFuzzJoin({headOf(2, 40, 30), longs, "###0", std::string("\xFF\xFF", 2), "1", "12", "&9"}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  WriteSeeds();
  // The first run loads what stays loaded (fonts, the system's resources).
  static bool warm = false;
  if (!warm) {
    warm = true;
    // The date and time texts load the system's resources once, for good.
    const DateRec date{1, 1, 2000};
    Str255 text;
    for (int16_t format = 0; format < 16; ++format) {
      DateToText(&date, text, format);
      TimeToText(3600, text, format);
    }
    Run(bytes, size);
  }
  FormsFuzzBegin(bytes, size);
  Run(bytes, size);
  FormsFuzzEnd();
  return 0;
}
