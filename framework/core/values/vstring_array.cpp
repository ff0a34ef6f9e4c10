/*
 * Keeps an array of string objects that can be read and set as numbers, dates or text, searched,
 * streamed and exchanged with 'STR#' resources. Getters fetch the element's string and let it do
 * the conversion. Typed setters go through Element, which creates a missing string on the way, and
 * some then re-sort an array that is kept sorted. CompareElements, BinaryFind and Find all place
 * null elements below the strings, so they must change together.
 */
#include "framework/core/values/vstring_array.h"

#include <cstring>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"

namespace {

constexpr FourCharCode kNullCode = FourCC("NULL");
constexpr ResType kStringListType = FourCC("STR#");
// A 'STR#' counts its strings in 16 bits.
constexpr int32_t kMaxExportedStrings = 32767;

VString* MakeShort() { return new VStr<31>; }
VString* MakeLong() { return new VStr<80>; }
VString* MakeHandle() { return new VUniString; }

// The text a value writes into a 255-character string.
struct TextOf : VStr<255> {
  explicit TextOf(const VValue* value) {
    if (value) value->GetString(this, nullptr);
  }
};

}  // namespace

VStringArray::VStringArray() = default;
// The default is enough: the base's copy constructor clones the strings.
VStringArray::VStringArray(const VStringArray& source) = default;
VStringArray::~VStringArray() = default;

VValue* VStringArray::Clone() const { return new VStringArray(*this); }
int32_t VStringArray::GetValueKind() const { return ElementKindToArrayKind(kValueKindString); }
int32_t VStringArray::GetElementKind() const { return kValueKindString; }

// The cast is unchecked, so only VString objects may be put into this array, although the base's
// SetElement and AppendElement accept any value.
VString* VStringArray::StringAt(int32_t index) const { return static_cast<VString*>(GetElement(index)); }

// Finds the string at index, making one where the element is null; an existing string keeps its
// class, so make matters only for a null element. existed is written before the first return,
// because SetThrough reads it even when the answer is null.
VString* VStringArray::Element(int32_t index, VString* (*make)(), bool* existed) {
  int32_t i = ResolveIndex(index);
  *existed = false;
  if (!i) return nullptr;
  VString* element = StringAt(i);
  *existed = element != nullptr;
  if (!element && (element = make()) != nullptr) PutElement(i, element);
  return element;
}

void VStringArray::SortAfterSet(bool existed) {
  if (existed && GetKeepSorted()) Sort(false);
}

// --- reading ----------------------------------------------------------------------

bool VStringArray::GetBoolean(int32_t index) const {
  VString* s = StringAt(index);
  return s && s->GetBoolean();
}
int16_t VStringArray::GetWord(int32_t index) const {
  VString* s = StringAt(index);
  return s ? s->GetWord() : int16_t(0);
}
int32_t VStringArray::GetLong(int32_t index) const {
  VString* s = StringAt(index);
  return s ? s->GetLong() : 0;
}
int32_t VStringArray::GetTime(int32_t index) const {
  VString* s = StringAt(index);
  return s ? s->GetTime() : 0;
}
double VStringArray::GetReal(int32_t index) const { return GetLong(index); }

VDateRecord VStringArray::GetDate(VDateRecord* out, int32_t index) const {
  VString* s = StringAt(index);
  return s ? s->GetDate(out) : VValue::GetDate(out);
}

void VStringArray::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  VString* s = StringAt(index);
  if (!s) {
    VValue::GetString(target, format);
    return;
  }
  target->SetString(s);
  if (format && format->GetValueKind() == kValueKindString) {
    const auto* text = static_cast<const VString*>(format);
    if (text->GetLength() > 0) ApplyFormat(target, text);
  }
}

void VStringArray::CopyToValue(VValue* target, int32_t index) const {
  if (!target) return;
  if (VString* s = StringAt(index)) target->SetFromString(s);
  else target->Clear();
}

void VStringArray::CopyToValue2(VValue* target, int32_t index) const { CopyToValue(target, index); }

// --- setting ----------------------------------------------------------------------

template <typename A>
void VStringArray::SetThrough(int32_t index, VString* (*make)(), void (VValue::*setter)(A, int32_t), A value,
                              bool sorts) {
  bool existed;
  // The call through the base's member pointer is virtual and so runs the string's own setter;
  // index has done its work in picking the element and is not passed on.
  if (VString* s = Element(index, make, &existed)) (s->*setter)(value, kNoIndex);
  if (sorts) SortAfterSet(existed);
}

void VStringArray::SetBoolean(uint8_t value, int32_t index) {
  SetThrough(index, MakeShort, &VValue::SetBoolean, value, true);
}
void VStringArray::SetWord(int16_t value, int32_t index) { SetThrough(index, MakeShort, &VValue::SetWord, value, true); }
void VStringArray::SetLong(int32_t value, int32_t index) { SetThrough(index, MakeShort, &VValue::SetLong, value, true); }
void VStringArray::SetReal(double value, int32_t index) { SetThrough(index, MakeLong, &VValue::SetReal, value, true); }
void VStringArray::SetTime(int32_t value, int32_t index) { SetThrough(index, MakeLong, &VValue::SetTime, value, false); }
void VStringArray::SetDate(const VDateRecord& value, int32_t index) {
  // A is named outright, because the setter gives const VDateRecord& and the value VDateRecord,
  // and deduction would fail on the conflict.
  SetThrough<const VDateRecord&>(index, MakeLong, &VValue::SetDate, value, false);
}

void VStringArray::SetFromValue(const VValue* source, int32_t index) {
  bool existed;
  VString* s = Element(index, MakeLong, &existed);
  if (s && source) source->GetString(s, nullptr);
}

void VStringArray::Assign(const VValue* source, int32_t index) {
  bool existed;
  if (VString* s = Element(index, MakeHandle, &existed)) s->Assign(source);
}

void VStringArray::SetFromString(const VString* source, int32_t index) {
  int32_t i = ResolveIndex(index);
  if (!i || !source) return;
  VString* element = StringAt(i);
  // SetLength fails exactly when the element cannot hold the source's text.
  if (element && element->SetLength(source->GetLength())) {
    element->SetFromString(source);
  } else {
    // Reached when the element is null or too small. The clone takes the source's own class, and
    // SetElement deletes the old string.
    SetElement(source->Clone(), i);
  }
  if (GetKeepSorted()) Sort(false);
}

// --- order ------------------------------------------------------------------------

int32_t VStringArray::CompareTo(const VValue* other, int32_t flags, int32_t index) const {
  int32_t i = ResolveIndex(index);
  if (!i) return kCannotCompare;
  VString* s = StringAt(i);
  if (!s) return -1;
  TextOf text(other);
  return s->CompareTo(&text, flags);
}

int32_t VStringArray::CompareElements(const void* left, const void* right) const {
  auto* a = static_cast<VString*>(ElementAt(left));
  auto* b = static_cast<VString*>(ElementAt(right));
  // Two nulls are equal and a single null comes first, so in a sorted array the nulls gather at
  // the low end, where BinaryFind expects them.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return a->CompareTo(b, 0);
}

// Needs an array sorted in the order of CompareElements. Among equal strings it answers whichever
// the halving meets first: with three equal strings, middle is 1 + (3 - 1) / 2 = 2, so 2 is
// answered and not 1.
int32_t VStringArray::BinaryFind(const VString& sought) const {
  int32_t low = 1;
  int32_t high = GetCount();
  while (low <= high) {
    int32_t middle = low + (high - low) / 2;
    VString* s = StringAt(middle);
    int32_t order = s ? s->CompareTo(&sought, 0) : -1;
    if (order == 0) return middle;
    if (order < 0) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

int32_t VStringArray::Find(const VValue* value, int32_t start, bool forward, int16_t mode) const {
  if (GetCount() == 0 || start < 1 || start > GetCount() || !value) return -1;
  TextOf sought(value);
  if (GetKeepSorted() && forward && start == 1 && mode == kFindEqual) return BinaryFind(sought);
  for (int32_t i = start; i >= 1 && i <= GetCount(); i += forward ? 1 : -1) {
    VString* s = StringAt(i);
    // The 0 for a null element is only a filler; the cases below test s before they look at order.
    int32_t order = s ? s->CompareTo(&sought, 0) : 0;
    bool hit = false;
    // Positive modes look for strings above the sought text, negative ones for those below, and 2
    // and -2 accept equal ones too. A null element counts as below. An unlisted mode ends the
    // search at once.
    switch (mode) {
      case 0: hit = s && order == 0; break;
      case 1: hit = s && order > 0; break;
      case 2: hit = s && order >= 0; break;
      case -2: hit = !s || order <= 0; break;
      case -1: hit = !s || order < 0; break;
      default: return -1;
    }
    if (hit) return i;
  }
  return -1;
}

// --- streams ----------------------------------------------------------------------

int32_t VStringArray::WriteToStream(VStream* stream, FourCharCode tag) {
  if (!stream) return verr::kNotSupported;
  if (tag == kValueTag) stream->WriteLong(GetValueKind());
  stream->WriteLong(GetCount());
  for (int32_t i = 1; i <= GetCount() && stream->GetError() == 0; ++i) {
    VString* s = StringAt(i);
    // A code precedes each string so that the reader knows which class to create; a null element
    // is the code alone.
    stream->WriteLong(s ? s->Flag47() : int32_t(kNullCode));
    if (s && stream->GetError() == 0) s->WriteToStream(stream, 0);
  }
  return stream->GetError();
}

int32_t VStringArray::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  int32_t count = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  if (count < 0) count = 0;
  // Each element takes its 4-byte code at least.
  int32_t position = stream->GetPosition();
  // Refuses a count the stream cannot hold before memory is taken for it: 10 elements need 40
  // bytes, so 30 left is an error. The product is formed in 64 bits, as a large count times 4
  // would overflow 32. A negative position skips the test.
  if (position >= 0 && int64_t(count) * 4 > int64_t(stream->GetSize()) - position) return verr::kEndOfData;
  SetCount(count, false);
  if (GetCount() != count) {
    int32_t error = gMemoryMgr ? gMemoryMgr->GetError() : 0;
    return error != 0 ? error : verr::kNoMemory;
  }
  for (int32_t i = 1; i <= count; ++i) {
    int32_t code = stream->ReadLong();
    if (stream->GetError() != 0) return stream->GetError();
    // SetCount keeps the strings within the new count; the old one is deleted here, because
    // PutElement below would overwrite its pointer and leak it.
    SetElement(nullptr, i);
    if (code == int32_t(kNullCode)) continue;
    VString* s = NewStringOfKind(code);
    // Without the string's class its bytes cannot be stepped over.
    if (!s) return code >= kStorageUniInMem && code <= kStorageAnsiHandle ? verr::kNoMemory : verr::kNotSupported;
    PutElement(i, s);
    // An empty string answers a code of its own; only the stream's counts.
    s->ReadFromStream(stream, 0);
    if (stream->GetError() != 0) return stream->GetError();
  }
  return stream->GetError();
}

// --- 'STR#' resources -------------------------------------------------------------

void VStringArray::ReplaceFromResource(VResFileBase* file, int16_t id) {
  if (!file) return;
  SetCount(0, false);
  AppendFromResource(file, id);
}

void VStringArray::AppendFromResource(VResFileBase* file, int16_t id) {
  if (!file) return;
  VArrayListOf<VString*> strings;
  file->LoadStringList(id, &strings);
  // Each string passes from the list to the array, which deletes it itself if it cannot grow; the
  // list must therefore not delete its items.
  for (int32_t k = 1; k <= strings.GetCount(); ++k) AppendElement(strings.GetAt(k), false);
}

int32_t VStringArray::ExportToResource(VResFileBase* file, int16_t id, const VString* name) {
  if (!file || !gMemoryMgr) return verr::kNotSupported;
  // Two bytes are set aside for the count, which is known only after the loop.
  Handle block = gMemoryMgr->NewHandle(2, 0);
  if (!block) return verr::kNoMemory;
  int32_t size = 2;
  int32_t count = 0;
  for (int32_t i = GetCount(); i >= 1 && count < kMaxExportedStrings; --i) {
    // Cleared so that a null element goes out as an empty string, a single length byte of 0.
    uint8_t text[256] = {0};
    if (VString* s = StringAt(i)) {
      if (s->GetCharSet() == kCharSetMac) {
        s->GetPString(text, 255, kCharSetMac);
      } else {
        VMacStr<255> mac(s);
        mac.GetPString(text, 255, kCharSetMac);
      }
    }
    // When the block cannot grow the rest is left out.
    if (!gMemoryMgr->SetHandleSize(block, size + 1 + text[0])) break;
    // text[0] is the length byte. The block is reached through the handle again each time, because
    // growing may move it. A string of 3 characters followed by a null element brings size from 2
    // to 6 and then to 7.
    std::memcpy(reinterpret_cast<uint8_t*>(*block) + size, text, size_t(1 + text[0]));
    size += 1 + text[0];
    ++count;
  }
  StoreLE16(*block, uint16_t(count));  // machine order, as fetched data are
  file->RemoveResource(kStringListType, id);
  void* data = gMemoryMgr->LockHandle(block);
  int16_t added = file->AddResource(kStringListType, id, name, data, size);
  gMemoryMgr->UnlockHandle(block);
  gMemoryMgr->DisposeHandle(block);
  return added == -1 ? verr::kNotSupported : 0;
}
