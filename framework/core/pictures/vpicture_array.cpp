/*
 * Specialises the object array for pictures: it reports the element kind, clones values on their
 * way in and refuses ordering, searching and streaming. Both setters check the index and then hand
 * a fresh clone, or null, to SetElement, so the caller keeps its own value.
 */
#include "framework/core/pictures/vpicture_array.h"

#include "framework/root/verrors.h"
#include "framework/core/values/value_kinds.h"

VPictureArray::VPictureArray() = default;
VPictureArray::VPictureArray(const VPictureArray& source) = default;
VPictureArray::~VPictureArray() = default;

VValue* VPictureArray::Clone() const { return new VPictureArray(*this); }
bool VPictureArray::IsSingle() const { return false; }
int32_t VPictureArray::GetValueKind() const { return ElementKindToArrayKind(kValueKindPicture); }
int32_t VPictureArray::GetElementKind() const { return kValueKindPicture; }

void VPictureArray::Assign(const VValue* source, int32_t index) {
  // Checked before cloning, since a clone made for an index that does not resolve would have no
  // owner.
  if (!ResolveIndex(index)) return;
  // A null source or a value of another kind still reaches SetElement, as null, and so empties the
  // element.
  bool picture = source && source->GetValueKind() == kValueKindPicture;
  SetElement(picture ? source->Clone() : nullptr, index);
}

void VPictureArray::SetElementFromClone(const VValue* value, int32_t index) {
  if (ResolveIndex(index)) SetElement(value ? value->Clone() : nullptr, index);
}

int32_t VPictureArray::Find(const VValue*, int32_t, bool, int16_t) const { return -1; }
int32_t VPictureArray::CompareTo(const VValue*, int32_t, int32_t) const { return kCannotCompare; }
int32_t VPictureArray::CompareElements(const void*, const void*) const { return kCannotCompare; }
int32_t VPictureArray::ReadFromStream(VStream*, FourCharCode) { return verr::kNotSupported; }
int32_t VPictureArray::WriteToStream(VStream*, FourCharCode) { return verr::kNotSupported; }
