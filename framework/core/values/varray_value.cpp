#include "framework/core/values/varray_value.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vchain_list.h"

namespace {

constexpr int32_t kElementBufferBytes = 8;
// Pending ranges of the sort: the larger half is pushed, so the stack never
// holds more than one range per halving.
constexpr int32_t kSortStackDepth = 64;

int32_t RoundUpToByte(int32_t bits) { return (bits + 7) / 8 * 8; }

}  // namespace

VArrayValue::VArrayValue(int32_t elementSize) : elementSize_(elementSize) {}

VArrayValue::VArrayValue(const VArrayValue& source)
    : VValueMultiple(source.GetOwnerNumber()), elementSize_(source.elementSize_) {
  TakeFields(source);
}

VArrayValue& VArrayValue::operator=(const VArrayValue& source) {
  if (&source == this) return *this;
  SetCount(0, false);
  Detach(nullptr);
  TakeFields(source);
  CloneElements();
  return *this;
}

VArrayValue::~VArrayValue() {
  Detach(nullptr);
  if (block_ && gMemoryMgr) gMemoryMgr->ReleaseHandle(block_);
}

void VArrayValue::TakeFields(const VArrayValue& source) {
  if (block_ && gMemoryMgr) gMemoryMgr->ReleaseHandle(block_);
  block_ = nullptr;
  elementOffset_ = elementSize_ = capacity_ = count_ = current_ = 0;
  elementSize_ = source.elementSize_;
  keepSorted_ = source.keepSorted_;
  if (source.block_) {
    block_ = gMemoryMgr ? gMemoryMgr->DuplicateHandle(source.block_) : nullptr;
    if (!block_) return;  // no memory: an empty array
  }
  elementOffset_ = source.elementOffset_;
  capacity_ = source.capacity_;
  count_ = source.count_;
  current_ = source.count_;
}

bool VArrayValue::IsSingle() const { return true; }
bool VArrayValue::IsArray() const { return true; }
int32_t VArrayValue::GetCount() const { return count_; }

int32_t VArrayValue::ResolveIndex(int32_t index) const {
  if (index == kNoIndex) index = current_;
  return index >= 1 && index <= count_ ? index : 0;
}

uint8_t* VArrayValue::ElementAddress(int32_t i) const {
  return reinterpret_cast<uint8_t*>(*block_) + elementOffset_ + int64_t(i - 1) * elementSize_;
}

// A manager that shares duplicated blocks must not see one owner's writes
// in another's array.
bool VArrayValue::OwnBlock() {
  if (!block_ || !gMemoryMgr || gMemoryMgr->IsHandle(block_) < 2) return block_ != nullptr;
  Handle copy = gMemoryMgr->CloneHandle(block_);
  if (!copy) return false;
  gMemoryMgr->ReleaseHandle(block_);
  block_ = copy;
  return true;
}

bool VArrayValue::GetBit(int32_t i) const {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*block_) + elementOffset_;
  return (bytes[(i - 1) / 8] >> ((i - 1) % 8)) & 1;
}

void VArrayValue::SetBit(int32_t i, bool on) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*block_) + elementOffset_;
  uint8_t mask = uint8_t(1u << ((i - 1) % 8));
  if (on) bytes[(i - 1) / 8] |= mask;
  else bytes[(i - 1) / 8] &= uint8_t(~mask);
}

void VArrayValue::LoadElement(int32_t i, void* out) const {
  if (elementSize_ == 0) {
    *static_cast<uint8_t*>(out) = GetBit(i) ? 1 : 0;
    return;
  }
  std::memcpy(out, ElementAddress(i), elementSize_);
}

void VArrayValue::StoreElement(int32_t i, const void* in) {
  if (!OwnBlock()) return;
  if (elementSize_ == 0) SetBit(i, *static_cast<const uint8_t*>(in) != 0);
  else std::memcpy(ElementAddress(i), in, elementSize_);
}

void VArrayValue::ZeroElements(int32_t first, int32_t n) {
  if (n < 1 || !OwnBlock()) return;
  if (elementSize_ == 0) {
    for (int32_t i = first; i < first + n; ++i) SetBit(i, false);
  } else {
    std::memset(ElementAddress(first), 0, size_t(n) * elementSize_);
  }
}

void VArrayValue::SetCount(int32_t n, bool exact) {
  if (n < 0) n = 0;
  if (n == count_) return;
  if (n > capacity_ || exact) {
    int32_t capacity = elementSize_ == 0 ? RoundUpToByte(n) : n;
    int64_t bytes = elementSize_ == 0 ? capacity / 8 : int64_t(capacity) * elementSize_;
    bytes += elementOffset_;
    bool resized = false;
    if (bytes <= INT32_MAX && gMemoryMgr) {
      if (!block_) {
        block_ = gMemoryMgr->NewClearedHandle(int32_t(bytes), 0);
        resized = block_ != nullptr;
      } else if (OwnBlock()) {
        resized = gMemoryMgr->SetHandleSizeCleared(block_, int32_t(bytes));
      }
    }
    // Shrinking needs no memory: a refused shrink keeps the larger block.
    if (resized) capacity_ = capacity;
    else if (n > capacity_) return;
  }
  // Elements beyond an earlier, larger count may still hold their values.
  if (n > count_) ZeroElements(count_ + 1, n - count_);
  count_ = n;
  if (current_ > n) current_ = n;
}

bool VArrayValue::InsertElements(int32_t at, int32_t n, bool quiet) {
  int32_t oldCount = count_;
  if (n < 1 || at < 1 || at > oldCount + 1) return false;
  SetCount(oldCount + n, false);
  if (count_ != oldCount + n) return false;
  if (at <= oldCount) MoveElements(at, at + n, oldCount - at + 1);
  if (keepSorted_ && !quiet) Sort(false);
  return true;
}

void VArrayValue::DeleteElements(int32_t at, int32_t n) {
  if (at < 1 || at > count_ || n < 1) return;
  if (n > count_ - at + 1) n = count_ - at + 1;
  ReleaseElements(at, n);
  if (at + n <= count_) MoveElements(at + n, at, count_ - at - n + 1);
  SetCount(count_ - n, true);
}

void VArrayValue::MoveElements(int32_t from, int32_t to, int32_t n) {
  if (from < 1 || from > count_ || to < 1 || to > count_ || from == to || n < 1) return;
  int32_t last = (from > to ? from : to) + n - 1;
  if (last > capacity_ || !OwnBlock()) return;
  if (elementSize_ == 0) {
    // Bit by bit, in the direction that reads each bit before it is written.
    if (to > from) {
      for (int32_t k = n - 1; k >= 0; --k) SetBit(to + k, GetBit(from + k));
    } else {
      for (int32_t k = 0; k < n; ++k) SetBit(to + k, GetBit(from + k));
    }
  } else {
    std::memmove(ElementAddress(to), ElementAddress(from), size_t(n) * elementSize_);
  }
  // Vacated: the part of the source range the destination does not cover.
  if (to > from) ZeroElements(from, (to - from < n ? to - from : n));
  else {
    int32_t first = (to + n > from) ? to + n : from;
    ZeroElements(first, from + n - first);
  }
}

void VArrayValue::CloneElements() {}
void VArrayValue::ReleaseElements(int32_t, int32_t) {}

void VArrayValue::CopyFrom(VArrayValue* source) {
  if (!source || source == this) return;
  ReleaseElements(1, count_);
  TakeFields(*source);
  current_ = source->current_;
  source->CloneElements();
}

void VArrayValue::SwapElements(int32_t i, int32_t j, int32_t* permutation) {
  if (i == j) return;
  uint8_t left[kElementBufferBytes];
  uint8_t right[kElementBufferBytes];
  LoadElement(i, left);
  LoadElement(j, right);
  StoreElement(i, right);
  StoreElement(j, left);
  if (current_ == i) current_ = j;
  else if (current_ == j) current_ = i;
  if (permutation) {
    int32_t saved = permutation[i - 1];
    permutation[i - 1] = permutation[j - 1];
    permutation[j - 1] = saved;
  }
}

void VArrayValue::QuickSort(bool descending, int32_t* permutation) {
  struct Range {
    int32_t low;
    int32_t high;
  } stack[kSortStackDepth];
  int32_t depth = 0;
  int32_t low = 1;
  int32_t high = count_;
  uint8_t pivot[kElementBufferBytes];
  uint8_t element[kElementBufferBytes];
  for (;;) {
    while (high > low) {
      if (high - low + 1 > 5) SwapElements((low + high) / 2, high, permutation);
      LoadElement(high, pivot);
      int32_t store = low;
      for (int32_t i = low; i < high; ++i) {
        LoadElement(i, element);
        int32_t order = CompareElements(element, pivot);
        if (descending) order = -order;
        if (order < 0) SwapElements(i, store++, permutation);
      }
      SwapElements(store, high, permutation);
      // The larger side waits on the stack; the smaller one goes on now.
      if (store - low > high - store) {
        stack[depth++] = Range{low, store - 1};
        low = store + 1;
      } else {
        stack[depth++] = Range{store + 1, high};
        high = store - 1;
      }
    }
    if (depth == 0) return;
    --depth;
    low = stack[depth].low;
    high = stack[depth].high;
  }
}

bool VArrayValue::GroupCountsAgree() const {
  for (int32_t k = 1; k <= linked_->GetCount(); ++k) {
    if (linked_->GetAt(k)->GetCount() != count_) return false;
  }
  return true;
}

void VArrayValue::Sort(bool descending) {
  // Bits all compare equal: there is nothing to order.
  if (count_ < 2 || elementSize_ == 0) return;
  if (!linked_) {
    QuickSort(descending, nullptr);
    return;
  }
  if (!GroupCountsAgree() || !gMemoryMgr) return;
  auto* permutation = static_cast<int32_t*>(gMemoryMgr->NewBlock(count_ * int32_t(sizeof(int32_t))));
  // Without the table the others could not follow: sort nothing.
  if (!permutation) return;
  for (int32_t k = 0; k < count_; ++k) permutation[k] = k;
  QuickSort(descending, permutation);
  for (int32_t k = 1; k <= linked_->GetCount(); ++k) {
    VArrayValue* other = linked_->GetAt(k);
    if (other != this) other->ApplyPermutation(permutation);
  }
  gMemoryMgr->DisposeBlock(permutation);
}

void VArrayValue::Reverse() {
  if (elementSize_ == 0) return;
  for (int32_t i = 1, j = count_; i < j; ++i, --j) SwapElements(i, j, nullptr);
}

void VArrayValue::ApplyPermutation(const int32_t* table) {
  if (!table || count_ < 2 || !gMemoryMgr) return;
  auto* seen = static_cast<uint8_t*>(gMemoryMgr->NewClearedBlock(count_));
  if (!seen) return;
  bool valid = true;
  for (int32_t k = 0; k < count_ && valid; ++k) {
    valid = table[k] >= 0 && table[k] < count_ && !seen[table[k]];
    if (valid) seen[table[k]] = 1;
  }
  gMemoryMgr->DisposeBlock(seen);
  if (!valid) return;
  auto* former = static_cast<uint8_t*>(gMemoryMgr->NewBlock(count_ * kElementBufferBytes));
  if (!former) return;
  for (int32_t i = 1; i <= count_; ++i) LoadElement(i, former + (i - 1) * kElementBufferBytes);
  for (int32_t i = 1; i <= count_; ++i) StoreElement(i, former + table[i - 1] * kElementBufferBytes);
  gMemoryMgr->DisposeBlock(former);
}

int32_t VArrayValue::FindElement(const void* sought, int32_t start, bool forward, int16_t mode) const {
  if (count_ == 0 || start < 1 || start > count_) return -1;
  uint8_t element[kElementBufferBytes];
  if (keepSorted_ && forward && start == 1 && mode == kFindEqual && elementSize_ != 0) {
    int32_t low = 1;
    int32_t high = count_;
    while (low <= high) {
      int32_t middle = low + (high - low) / 2;
      LoadElement(middle, element);
      int32_t order = CompareElements(element, sought);
      if (order == 0) return middle;
      if (order < 0) low = middle + 1;
      else high = middle - 1;
    }
    return -1;
  }
  int32_t step = forward ? 1 : -1;
  for (int32_t i = start; i >= 1 && i <= count_; i += step) {
    LoadElement(i, element);
    int32_t order = CompareElements(element, sought);
    bool hit = false;
    switch (mode) {
      case kFindEqual: hit = order == 0; break;
      case kFindLess: hit = order < 0; break;
      case kFindLessOrEqual: hit = order <= 0; break;
      case kFindGreaterOrEqual: hit = order >= 0; break;
      case kFindGreater: hit = order > 0; break;
      default: return -1;
    }
    if (hit) return i;
  }
  return -1;
}

void VArrayValue::SortIfKept() {
  if (keepSorted_ && IsNumber()) Sort(false);
}

void VArrayValue::SetKeepSorted(bool flag) {
  bool wasClear = keepSorted_ == 0;
  keepSorted_ = flag ? 1 : 0;
  if (flag && wasClear) Sort(false);
}

void VArrayValue::SetCurrentIndex(int32_t index) {
  if (index < 0) index = 0;
  current_ = index > count_ ? count_ : index;
}

void VArrayValue::Detach(VArrayValue* other) {
  if (linked_) {
    VArrayGroup* group = linked_;
    group->RemoveItem(this, true);
    linked_ = nullptr;
    if (group->GetCount() <= 1) {
      if (group->GetCount() == 1) group->GetAt(1)->linked_ = nullptr;
      delete group;
    }
  }
  if (!other || other == this) return;
  if (!other->linked_) {
    auto* group = new VArrayGroup;
    if (!group) return;
    group->Append(other);
    other->linked_ = group;
  }
  other->linked_->Append(this);
  linked_ = other->linked_;
}

int32_t VArrayValue::Append(bool linked) {
  int32_t at = count_ + 1;
  if (!InsertElements(at, 1, true)) return 0;
  if (linked && linked_) {
    for (int32_t k = 1; k <= linked_->GetCount(); ++k) {
      VArrayValue* other = linked_->GetAt(k);
      if (other != this) other->InsertElements(at, 1, true);
    }
  }
  return at;
}

// The new index is answered even when keep-sorted moved the value on.
int32_t VArrayValue::AppendBoolean(uint8_t value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetBoolean(value, at);
  return at;
}
int32_t VArrayValue::AppendWord(int16_t value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetWord(value, at);
  return at;
}
int32_t VArrayValue::AppendLong(int32_t value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetLong(value, at);
  return at;
}
int32_t VArrayValue::AppendReal(double value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetReal(value, at);
  return at;
}
int32_t VArrayValue::AppendTime(int32_t value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetTime(value, at);
  return at;
}
int32_t VArrayValue::AppendDate(const VDateRecord& value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetDate(value, at);
  return at;
}
int32_t VArrayValue::AppendValue(const VValue* value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetFromValue(value, at);
  return at;
}
int32_t VArrayValue::AppendString(const VString* value, bool linked) {
  int32_t at = Append(linked);
  if (at) SetFromString(value, at);
  return at;
}

bool VArrayValue::SetFromBytes(const void* data, int32_t n) {
  if (!data || n < 0) return false;
  SetCount(n, true);
  if (count_ != n) return false;
  if (n > 0 && OwnBlock()) std::memcpy(ElementAddress(1), data, size_t(n) * elementSize_);
  SortIfKept();
  return true;
}

bool VArrayValue::AppendBytes(const void* data, int32_t n) {
  if (!data || n < 1) return false;
  int32_t at = count_ + 1;
  SetCount(count_ + n, false);
  if (count_ != at + n - 1) return false;
  if (OwnBlock()) std::memcpy(ElementAddress(at), data, size_t(n) * elementSize_);
  SortIfKept();
  return true;
}

int32_t VArrayValue::WriteToStream(VStream* stream, FourCharCode tag) {
  if (!stream) return verr::kNotSupported;
  int32_t unit = GetStreamUnit();
  if (unit == 0) return verr::kNotSupported;
  if (tag == kValueTag) stream->PutLong(GetValueKind());
  stream->PutLong(count_);
  if (count_ == 0 || stream->GetError() != 0) return stream->GetError();
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*block_) + elementOffset_;
  int32_t units = elementSize_ == 0 ? (count_ + 7) / 8 : count_ * (elementSize_ / unit);
  switch (unit) {
    case 2: return stream->WriteShorts(reinterpret_cast<const int16_t*>(data), units);
    case 4: return stream->WriteLongs(reinterpret_cast<const int32_t*>(data), units);
    case 8: return stream->WriteReals(reinterpret_cast<const double*>(data), units);
    default: return stream->WriteBytes(data, units);
  }
}

int32_t VArrayValue::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  if (GetStreamUnit() == 0) return verr::kNotSupported;
  int32_t count = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  return ReadContents(stream, count < 0 ? 0 : count);
}

int32_t VArrayValue::ReadContents(VStream* stream, int32_t count) {
  int32_t unit = GetStreamUnit();
  int64_t units = elementSize_ == 0 ? (int64_t(count) + 7) / 8 : int64_t(count) * (elementSize_ / unit);
  // Real units of order 0 take 10 bytes in the data; 8 is the least.
  int64_t needed = units * unit;
  int32_t position = stream->GetPosition();
  int32_t size = stream->GetSize();
  if (position >= 0 && needed > int64_t(size) - position) return verr::kEndOfData;
  SetCount(count, false);
  if (count_ != count) {
    int32_t error = gMemoryMgr ? gMemoryMgr->GetError() : 0;
    return error != 0 ? error : verr::kNoMemory;
  }
  if (count == 0 || !OwnBlock()) return stream->GetError();
  uint8_t* data = reinterpret_cast<uint8_t*>(*block_) + elementOffset_;
  switch (unit) {
    case 2: return stream->ReadShorts(reinterpret_cast<int16_t*>(data), int32_t(units));
    case 4: return stream->ReadLongs(reinterpret_cast<int32_t*>(data), int32_t(units));
    case 8: return stream->ReadReals(reinterpret_cast<double*>(data), int32_t(units));
    default: return stream->ReadBytes(data, int32_t(units));
  }
}
