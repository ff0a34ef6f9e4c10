#include "framework/views/frames/vdrop_site.h"

#include <algorithm>
#include <cstring>

#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

// Offsets in the block and in an entry.
constexpr int32_t kVersionAt = 0;
constexpr int32_t kMarginsAt = 2;
constexpr int32_t kFlagsAt = 18;
constexpr int32_t kCapacityAt = 22;
constexpr int32_t kCountAt = 24;
constexpr int32_t kProvidesAt = 0;
constexpr int32_t kAcceptsAt = 1;
constexpr int32_t kNameLengthAt = 2;
constexpr int32_t kNameAt = 4;

int32_t BlockBytes(int32_t entries) { return VDropSite::kHeaderBytes + VDropSite::kEntryBytes * entries; }

// A zero-filled block of that many bytes, or null.
uint8_t* NewZeroBlock(int32_t bytes) {
  auto* block = reinterpret_cast<uint8_t*>(AllocBlock(bytes));
  if (block) std::memset(block, 0, size_t(bytes));
  return block;
}

// The entries in use. A block from outside may claim more than it has room
// for; only the room is read.
int32_t CountOf(const uint8_t* block) {
  if (!block) return 0;
  const int32_t count = int16_t(LoadLE16(block + kCountAt));
  const int32_t capacity = int16_t(LoadLE16(block + kCapacityAt));
  return std::max(0, std::min(count, capacity));
}

// A copy holding the header and the entries in use; capacity = count.
uint8_t* CopyBlock(const uint8_t* block) {
  if (!block) return nullptr;
  const int32_t count = CountOf(block);
  const int32_t bytes = BlockBytes(count);
  auto* copy = reinterpret_cast<uint8_t*>(AllocBlock(bytes));
  if (!copy) return nullptr;
  std::memcpy(copy, block, size_t(bytes));
  StoreLE16(copy + kCapacityAt, uint16_t(count));
  StoreLE16(copy + kCountAt, uint16_t(count));
  return copy;
}

// A block handed over as it is may claim more room than it was made with,
// or be shorter than the header: its capacity is cut to the entries it truly
// holds and its count to that capacity (so that growing shows no more), and
// a short one is taken into a zero-filled header (null when memory runs
// out: the site reads as empty).
uint8_t* FitToRoom(uint8_t* block) {
  if (!block) return nullptr;
  int32_t bytes = BlockByteSize(reinterpret_cast<Ptr>(block));
  if (bytes < VDropSite::kHeaderBytes) {
    uint8_t* whole = NewZeroBlock(BlockBytes(0));
    if (whole) std::memcpy(whole, block, size_t(bytes));
    FreeBlock(reinterpret_cast<Ptr>(block));
    if (!whole) return nullptr;
    block = whole;
    bytes = BlockBytes(0);
  }
  const int32_t room = std::min<int32_t>((bytes - VDropSite::kHeaderBytes) / VDropSite::kEntryBytes, INT16_MAX);
  const int32_t capacity = int16_t(LoadLE16(block + kCapacityAt));
  if (capacity < 0 || capacity > room) StoreLE16(block + kCapacityAt, uint16_t(room));
  StoreLE16(block + kCountAt, uint16_t(CountOf(block)));
  return block;
}

// The name's first 32 UTF-16 units; answers how many.
int32_t NameUnits(const VString* name, char16_t (&units)[VDropSite::kNameUnits + 1]) {
  if (!name) return 0;
  int32_t n = name->GetUniChars(units, 0, VDropSite::kNameUnits + 1);
  if (n > VDropSite::kNameUnits) n = VDropSite::kNameUnits;
  return n < 0 ? 0 : n;
}

}  // namespace

VDropSite::VDropSite() {
  block_ = NewZeroBlock(BlockBytes(1));
  if (!block_) return;
  StoreLE16(block_ + kVersionAt, uint16_t(kVersion));
  StoreLE16(block_ + kCapacityAt, 1);
}

VDropSite::VDropSite(uint8_t* block, bool adopt) : block_(adopt ? FitToRoom(block) : CopyBlock(block)) {}

VDropSite::VDropSite(const VDropSite& other) : VObject(), block_(CopyBlock(other.block_)) {}

VDropSite::~VDropSite() {
  if (block_) FreeBlock(reinterpret_cast<Ptr>(block_));
}

bool VDropSite::CanStartDrag(intptr_t, intptr_t) { return false; }

void VDropSite::ReplaceFrom(const uint8_t* block) {
  // Copied first: the block given may be this site's own.
  uint8_t* copy = CopyBlock(block);
  if (block_) FreeBlock(reinterpret_cast<Ptr>(block_));
  block_ = copy;
}

int32_t VDropSite::CopiedSize(const uint8_t* block) { return BlockBytes(CountOf(block)); }

void VDropSite::SetFlags(int32_t bits) {
  if (block_) StoreLE32(block_ + kFlagsAt, uint32_t(GetFlags() | bits));
}

int32_t VDropSite::GetFlags() const { return block_ ? int32_t(LoadLE32(block_ + kFlagsAt)) : 0; }

void VDropSite::GetMargins(int32_t* first, int32_t* second, int32_t* third, int32_t* fourth) const {
  int32_t* out[4] = {first, second, third, fourth};
  for (int32_t i = 0; i < 4; ++i) *out[i] = block_ ? int32_t(LoadLE32(block_ + kMarginsAt + 4 * i)) : 0;
}

void VDropSite::SetMargins(int32_t first, int32_t second, int32_t third, int32_t fourth) {
  if (!block_) return;
  const int32_t in[4] = {first, second, third, fourth};
  for (int32_t i = 0; i < 4; ++i) StoreLE32(block_ + kMarginsAt + 4 * i, uint32_t(in[i]));
}

int16_t VDropSite::GetVersion() const { return block_ ? int16_t(LoadLE16(block_ + kVersionAt)) : 0; }
int16_t VDropSite::GetCapacity() const { return block_ ? int16_t(LoadLE16(block_ + kCapacityAt)) : 0; }
int16_t VDropSite::GetCount() const { return int16_t(CountOf(block_)); }

void VDropSite::SetCount(int16_t count) { StoreLE16(block_ + kCountAt, uint16_t(count)); }

uint8_t* VDropSite::Entry(int32_t index) const { return block_ + BlockBytes(index - 1); }

bool VDropSite::EntryNamed(const uint8_t* entry, const char16_t* units, int32_t count) const {
  // A length-prefixed copy of the entry's name, for the string comparison.
  char16_t stored[kNameUnits + 1];
  int32_t length = int16_t(LoadLE16(entry + kNameLengthAt));
  if (length < 0) length = 0;
  if (length > kNameUnits) length = kNameUnits;
  stored[0] = char16_t(length);
  for (int32_t i = 0; i < length; ++i) stored[i + 1] = char16_t(LoadLE16(entry + kNameAt + 2 * i));
  VUniString name;
  name.SetUniAt(units, 0, count);
  return name.CompareUniPString(stored, 0) == 0;
}

int32_t VDropSite::FindKind(const VString* name) const {
  char16_t units[kNameUnits + 1];
  const int32_t length = NameUnits(name, units);
  const int32_t count = GetCount();
  for (int32_t i = 1; i <= count; ++i)
    if (EntryNamed(Entry(i), units, length)) return i;
  return 0;
}

uint8_t VDropSite::Provides(const VString* name) const {
  const int32_t index = FindKind(name);
  return index ? Entry(index)[kProvidesAt] : 0;
}

uint8_t VDropSite::Accepts(const VString* name) const {
  const int32_t index = FindKind(name);
  return index ? Entry(index)[kAcceptsAt] : 0;
}

bool VDropSite::AddKind(bool provides, bool accepts, const VString* name) {
  if (const int32_t index = FindKind(name)) {
    uint8_t* entry = Entry(index);
    entry[kProvidesAt] |= provides ? 1 : 0;
    entry[kAcceptsAt] |= accepts ? 1 : 0;
    return true;
  }
  const int32_t count = GetCount();
  if (count >= INT16_MAX || !EnsureCapacity(count + 1)) return false;
  SetCount(int16_t(count + 1));
  uint8_t* entry = Entry(count + 1);
  char16_t units[kNameUnits + 1];
  const int32_t length = NameUnits(name, units);
  StoreLE16(entry + kNameLengthAt, uint16_t(length));
  for (int32_t i = 0; i < length; ++i) StoreLE16(entry + kNameAt + 2 * i, uint16_t(units[i]));
  entry[kProvidesAt] = provides ? 1 : 0;
  entry[kAcceptsAt] = accepts ? 1 : 0;
  return true;
}

bool VDropSite::AddKinds(bool provides, bool accepts, const VStringArray* names) {
  if (!names) return true;
  const int32_t count = names->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    VUniString name;
    names->GetString(&name, nullptr, i);
    if (!AddKind(provides, accepts, &name)) return false;
  }
  return true;
}

void VDropSite::RemoveKind(bool clearProvides, bool clearAccepts, const VString* name) {
  const int32_t index = FindKind(name);
  if (!index) return;
  uint8_t* entry = Entry(index);
  if (clearProvides) entry[kProvidesAt] = 0;
  if (clearAccepts) entry[kAcceptsAt] = 0;
  if (!entry[kProvidesAt] && !entry[kAcceptsAt]) RemoveAt(index);
}

void VDropSite::ClearRole(int32_t clear, int32_t keep) {
  // From the last entry down, so removals do not skip an entry.
  for (int32_t i = GetCount(); i >= 1; --i) {
    uint8_t* entry = Entry(i);
    if (!entry[clear]) continue;
    if (entry[keep]) entry[clear] = 0;
    else RemoveAt(i);
  }
}

void VDropSite::ClearProvides() { ClearRole(kProvidesAt, kAcceptsAt); }
void VDropSite::ClearAccepts() { ClearRole(kAcceptsAt, kProvidesAt); }

int32_t VDropSite::CountMarked(bool countProvides, bool countAccepts) const {
  int32_t marked = 0;
  const int32_t count = GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    const uint8_t* entry = Entry(i);
    if ((countProvides && entry[kProvidesAt]) || (countAccepts && entry[kAcceptsAt])) ++marked;
  }
  return marked;
}

void VDropSite::GetKindName(int32_t index, VString* name) const {
  if (index < 1 || index > GetCount()) {
    name->SetUniAt(u"", 0, 0);
    return;
  }
  const uint8_t* entry = Entry(index);
  int32_t length = int16_t(LoadLE16(entry + kNameLengthAt));
  if (length < 0) length = 0;
  if (length > kNameUnits) length = kNameUnits;
  char16_t units[kNameUnits];
  for (int32_t i = 0; i < length; ++i) units[i] = char16_t(LoadLE16(entry + kNameAt + 2 * i));
  name->SetUniAt(units, 0, length);
}

void VDropSite::ListKinds(bool provides, bool accepts, VStringArray* names) const {
  names->SetCount(0, true);
  const int32_t count = GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    const uint8_t* entry = Entry(i);
    if (!((provides && entry[kProvidesAt]) || (accepts && entry[kAcceptsAt]))) continue;
    VUniString name;
    GetKindName(i, &name);
    names->AppendString(&name, false);
  }
}

bool VDropSite::AcceptsFrom(const VDropSite* source, int32_t actionBits) const {
  if (!source || (actionBits & GetFlags()) == 0) return false;
  const int32_t count = GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    if (!Entry(i)[kAcceptsAt]) continue;
    VUniString name;
    GetKindName(i, &name);
    if (source->Provides(&name)) return true;
  }
  return false;
}

bool VDropSite::EnsureCapacity(int32_t n) {
  if (!block_) return false;
  if (GetCapacity() >= n) return true;
  if (n > INT16_MAX) return false;
  uint8_t* grown = NewZeroBlock(BlockBytes(n));
  if (!grown) return false;
  // The old block holds fewer than n entries, so this reads only what is in it.
  std::memcpy(grown, block_, size_t(BlockBytes(GetCapacity() < 0 ? 0 : GetCapacity())));
  StoreLE16(grown + kCapacityAt, uint16_t(n));
  FreeBlock(reinterpret_cast<Ptr>(block_));
  block_ = grown;
  return true;
}

void VDropSite::RemoveAt(int32_t index) {
  const int32_t count = GetCount();
  if (index < 1 || index > count) return;
  std::memmove(Entry(index), Entry(index + 1), size_t(kEntryBytes * (count - index)));
  std::memset(Entry(count), 0, size_t(kEntryBytes));
  SetCount(int16_t(count - 1));
}
