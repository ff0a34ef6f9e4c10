/*
 * Keeps an array of owned object pointers on top of the base's plain element storage. PutElement
 * writes a pointer and nothing more, so its callers must settle what becomes of the old object.
 * Trimming and destruction run through ReleaseElements, which has to come before the storage goes.
 */
#include "framework/core/values/vobject_array.h"

#include <cstring>

#include "framework/core/values/vchain_list.h"

VObjectArray::VObjectArray() : VArrayValue(int32_t(sizeof(VValue*))) {}

// The base copy leaves both arrays holding the same pointers; CloneElements overwrites them here
// without deleting, as the source still owns the originals.
VObjectArray::VObjectArray(const VObjectArray& source) : VArrayValue(source) { CloneElements(); }

VObjectArray::~VObjectArray() { ReleaseElements(1, GetCount()); }

VValue* VObjectArray::ElementAt(const void* elementAddress) {
  VValue* object = nullptr;
  std::memcpy(&object, elementAddress, sizeof(object));
  return object;
}

VValue* VObjectArray::GetElement(int32_t index) const {
  int32_t i = ResolveIndex(index);
  if (!i) return nullptr;
  VValue* object = nullptr;
  LoadElement(i, &object);
  return object;
}

void VObjectArray::PutElement(int32_t i, VValue* object) { StoreElement(i, &object); }

void VObjectArray::SetElement(VValue* object, int32_t index) {
  int32_t i = ResolveIndex(index);
  if (!i) {
    delete object;
    return;
  }
  VValue* old = GetElement(i);
  if (old != object) delete old;
  PutElement(i, object);
}

VValue* VObjectArray::TakeElement(int32_t index) {
  int32_t i = ResolveIndex(index);
  VValue* object = GetElement(i);
  if (object) PutElement(i, nullptr);
  return object;
}

int32_t VObjectArray::AppendElement(VValue* object, bool linked) {
  int32_t at = GetCount() + 1;
  if (!InsertElements(at, 1, true)) {
    delete object;
    return 0;
  }
  const VArrayGroup* group = GetLinkedGroup();
  if (linked && group) {
    for (int32_t k = 1; k <= group->GetCount(); ++k) {
      VArrayValue* other = group->GetAt(k);
      // This array has already grown above; the others get a place at the same index.
      if (other != this) other->InsertElements(at, 1, true);
    }
  }
  PutElement(at, object);
  return at;
}

void VObjectArray::SetCount(int32_t n, bool exact) {
  if (n < 0) n = 0;
  // Going from 5 elements to 2 releases 3 elements from index 3, before the base forgets them.
  if (n < GetCount()) ReleaseElements(n + 1, GetCount() - n);
  VArrayValue::SetCount(n, exact);
}

void VObjectArray::CloneElements() {
  for (int32_t i = 1; i <= GetCount(); ++i) {
    if (VValue* object = GetElement(i)) PutElement(i, object->Clone());
  }
}

void VObjectArray::ReleaseElements(int32_t at, int32_t n) {
  if (at < 1) return;
  for (int32_t i = at; i < at + n && i <= GetCount(); ++i) {
    delete GetElement(i);
    // Nulled so that a second release of this place deletes nothing.
    PutElement(i, nullptr);
  }
}

int32_t VObjectArray::GetStreamUnit() const { return 0; }
