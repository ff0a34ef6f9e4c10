/*
 * Keeps accepted types and their extra values in two parallel arrays, where the same 1-based index
 * names a pair. The constructors go through Init, which creates both arrays before the first type
 * is added; Accepts then searches the types.
 */
#include "framework/core/files/vfile_type_filter.h"

#include "framework/core/io/vsystem.h"
#include "framework/core/values/typed_arrays.h"

VFileTypeFilter::VFileTypeFilter() { Init(0); }

VFileTypeFilter::VFileTypeFilter(const VString* name, FourCharCode firstType) {
  if (name) name_.SetString(name);
  Init(firstType);
}

VFileTypeFilter::VFileTypeFilter(const char* ansiName, FourCharCode firstType) {
  if (ansiName) name_.SetAnsiCString(ansiName);
  Init(firstType);
}

VFileTypeFilter::~VFileTypeFilter() {
  delete types_;
  delete extras_;
}

void VFileTypeFilter::Init(FourCharCode firstType) {
  types_ = new VLongArray();
  extras_ = new VLongArray();
  if (firstType != 0) AddType(firstType, 0);
}

void VFileTypeFilter::AddType(FourCharCode type, int32_t extra) {
  if (!gSystem || !gSystem->IsKnownType(type) || !types_ || !extras_) return;
  // When the type cannot be appended its extra is not either, or later pairs would be out of step.
  if (types_->AppendLong(int32_t(type), false) == 0) return;
  extras_->AppendLong(extra, false);
  if (mainType_ == 0) mainType_ = type;
}

int32_t VFileTypeFilter::CountTypes() const { return types_ ? types_->GetCount() : 0; }

FourCharCode VFileTypeFilter::GetType(int32_t index) const {
  return index >= 1 && index <= CountTypes() ? FourCharCode(types_->GetLong(index)) : 0;
}

int32_t VFileTypeFilter::GetExtra(int32_t index) const {
  return extras_ && index >= 1 && index <= extras_->GetCount() ? extras_->GetLong(index) : 0;
}

bool VFileTypeFilter::Accepts(FourCharCode type) const {
  const int32_t n = CountTypes();
  for (int32_t i = 1; i <= n; ++i) {
    const FourCharCode t = GetType(i);
    if (t == type || t == kUnknownFileType) return true;
  }
  // An empty list restricts nothing; this includes a filter whose types were all unknown to
  // AddType.
  return n == 0;
}
