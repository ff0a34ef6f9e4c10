/*
 * Keeps a set of typed, numbered and named resources in one block of memory. Load turns the image
 * into a tree of types, each with a tree of its ids, and notes where each entry's data lie; the
 * data are copied into a handle of their own at the first GetResource. Held entries are also
 * listed in loaded_, through which a bare handle is traced back to its entry. Changes stay in the
 * trees and handles until Update, which the destructor also calls, builds a whole new image and
 * copies it over the old one.
 */
#include "framework/core/io/vhandle_res_file.h"

#include <cstring>

#include "framework/root/swap_rsrc.h"
#include "framework/core/io/vsystem.h"
#include "framework/root/verrors.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vchain_list.h"
#include "platform/base/endian.h"

namespace {

constexpr uint32_t kMagic = 0x56524553;         // 'VRES'
// What LoadLE32 reads when the image was stored in big-endian order: bytes 56 52 45 53 come out as
// 0x53455256. Load then reads every other number of the image as big-endian.
constexpr uint32_t kMagicReversed = 0x53455256;
constexpr uint32_t kVersion = 0x30313030;       // '0100'
constexpr uint32_t kMarker = 0x8E8EA1A1;
constexpr int32_t kHeaderSize = 12;
// Marker, then the entry header: type, name, length, id, reserved.
constexpr int32_t kEntryHeadSize = 48;
// One length byte and up to 31 characters.
constexpr int32_t kNameSize = 32;
constexpr int32_t kMaxNameLength = 31;
constexpr int32_t kTypeOffset = 4;
constexpr int32_t kNameOffset = 8;
constexpr int32_t kLengthOffset = 40;
constexpr int32_t kIdOffset = 44;
constexpr int32_t kReservedOffset = 46;

constexpr uint8_t kStateChanged = 0x80;    // the handle holds data to write
constexpr uint8_t kStateConverted = 0x40;  // data put into machine order
constexpr uint8_t kStateLoading = 0x20;    // handle made, data not yet in
constexpr uint8_t kStateFetched = 0x10;    // chunk form: data handed out once

// Unique ids are drawn from this range; after this many draws the free ids
// are looked for in order, so a full type cannot keep the draw going.
constexpr int32_t kUniqueIdLow = 1;
constexpr int32_t kUniqueIdHigh = 32000;
constexpr int32_t kUniqueIdDraws = 1000;

// Rounds up to a multiple of 4: 0 stays 0, 5 gives 8 and 8 stays 8. The 64-bit type keeps n + 3
// from overflowing for lengths near INT32_MAX.
int64_t Padded(int64_t n) { return (n + 3) / 4 * 4; }

using SwapCallback = int32_t (*)(int16_t, ResType, int32_t, Ptr);

}  // namespace

// One resource in memory. data is null until the resource is fetched or added, and again once it
// is given back unchanged. useCount counts the fetches not yet given back; an entry just added is
// held in loaded_ with a count of 0.
struct VHandleResFile::Entry {
  ResType type;
  uint8_t name[kNameSize];
  int32_t length;
  int16_t id;
  int16_t reserved;
  int32_t dataOffset;  // -1: added in memory
  Handle data;
  int16_t useCount;
  uint8_t state;
};

struct VHandleResFile::IdNode {
  IdNode* smaller;
  IdNode* greater;
  IdNode* parent;
  Entry* value;
};

// The payload sits in one Value so that UnlinkNode can move it between nodes with a single
// assignment.
struct VHandleResFile::TypeNode {
  struct Value {
    IdNode* ids;
    int32_t count;
    ResType type;
  };
  TypeNode* smaller;
  TypeNode* greater;
  TypeNode* parent;
  Value value;
};

namespace {

// --- ordered binary trees with parent links (walks need no stack) -----------

template <typename N>
N* Leftmost(N* node) {
  while (node && node->smaller) node = node->smaller;
  return node;
}

template <typename N>
N* Rightmost(N* node) {
  while (node && node->greater) node = node->greater;
  return node;
}

// The next node is the leftmost of the greater subtree or, without one, the first ancestor reached
// from its smaller side. In a tree of 5 with children 3 and 8, 3 leads to 5, 5 to 8, and 8 climbs
// past the root and gives null.
template <typename N>
N* NextInOrder(N* node) {
  if (node->greater) return Leftmost(node->greater);
  while (node->parent && node->parent->greater == node) node = node->parent;
  return node->parent;
}

// The mirror image of NextInOrder, for walks from the greatest down.
template <typename N>
N* PreviousInOrder(N* node) {
  if (node->smaller) return Rightmost(node->smaller);
  while (node->parent && node->parent->smaller == node) node = node->parent;
  return node->parent;
}

// Node, smaller subtree, greater subtree.
template <typename N>
N* NextPreOrder(N* node) {
  if (node->smaller) return node->smaller;
  if (node->greater) return node->greater;
  // At a leaf, climb until an ancestor has a greater subtree that was not yet visited; arriving
  // from that subtree itself means the ancestor is done.
  while (node->parent) {
    N* parent = node->parent;
    if (parent->smaller == node && parent->greater) return parent->greater;
    node = parent;
  }
  return nullptr;
}

// Nothing rebalances the tree, so its depth follows the order of insertion. An equal key would go
// to the greater side; Insert looks for duplicates first. The node's own child links must be null,
// as NewRecord leaves them.
template <typename N, typename Less>
void LinkNode(N** root, N* node, Less less) {
  N** link = root;
  N* parent = nullptr;
  while (*link) {
    parent = *link;
    link = less(node, parent) ? &parent->smaller : &parent->greater;
  }
  node->parent = parent;
  *link = node;
}

// The node leaves the tree; the node freed is answered (it may be the
// successor, whose value moved into the node first).
template <typename N>
N* UnlinkNode(N** root, N* node) {
  // The successor has no smaller subtree, so after the move the node to take out has at most one
  // child. The node passed in then stays in the tree with another value: callers must free the
  // answered node, not the one they passed, and save the old value beforehand.
  if (node->smaller && node->greater) {
    N* successor = Leftmost(node->greater);
    node->value = successor->value;
    node = successor;
  }
  N* child = node->smaller ? node->smaller : node->greater;
  if (child) child->parent = node->parent;
  if (!node->parent) *root = child;
  else if (node->parent->smaller == node) node->parent->smaller = child;
  else node->parent->greater = child;
  return node;
}

// The block comes cleared, so links, handles, counts and states start as null or 0. No constructor
// or destructor runs for these records, so they must remain plain data.
template <typename T>
T* NewRecord() {
  return gMemoryMgr ? static_cast<T*>(gMemoryMgr->NewClearedBlock(int32_t(sizeof(T)))) : nullptr;
}

void FreeRecord(void* record) {
  if (record && gMemoryMgr) gMemoryMgr->DisposeBlock(record);
}

void DisposeData(Handle data) {
  if (data && gMemoryMgr) gMemoryMgr->DisposeHandle(data);
}

void SetName(uint8_t* name, const VString* text) {
  Str255 full;
  ResNameToPString(text, full);
  // Clearing the whole field first gives the image defined bytes after a short name. A name of 40
  // characters is cut to its first 31.
  std::memset(name, 0, kNameSize);
  int32_t length = full[0] > kMaxNameLength ? kMaxNameLength : full[0];
  name[0] = uint8_t(length);
  std::memcpy(name + 1, full + 1, size_t(length));
}

}  // namespace

// --- construction and loading ---------------------------------------------------

VHandleResFile::VHandleResFile(Handle image, bool create) : VHandleResFile(image, create, false) {}

VHandleResFile::VHandleResFile(Handle image, bool create, bool chunkForm)
    : image_(image), chunkForm_(chunkForm ? 1 : 0) {
  loaded_ = new VChainListOf<Entry*>;
  // An entry can be held twice: AddResource holds it with a use count of 0, and the first
  // GetResource holds it again. The list must still carry it once, since one Unhold has to remove
  // it.
  if (loaded_) loaded_->SetNoDuplicates(true);
  if (!create) {
    Load();
    return;
  }
  magic_ = kMagic;
  version_ = kVersion;
  count_ = 0;
  valid_ = image && loaded_ ? 1 : 0;
  // A new file counts as changed, so Update writes an image even when nothing was added: the 12
  // header bytes alone.
  changed_ = 1;
}

VHandleResFile::VHandleResFile(const void* block, int32_t byteCount)
    : block_(static_cast<const uint8_t*>(block)), blockSize_(byteCount < 0 ? 0 : byteCount) {
  readOnly_ = 1;
  loaded_ = new VChainListOf<Entry*>;
  if (loaded_) loaded_->SetNoDuplicates(true);
  Load();
}

VHandleResFile::~VHandleResFile() {
  // Must come before FreeAll, because Update writes from the entries. Its result is not looked at
  // here.
  if (valid_ && changed_ && !readOnly_) Update();
  FreeAll();
  delete loaded_;
}

// Each pass takes the current root, so no walk has to survive the unlinking. The entry is read
// from the node first because UnlinkNode may put another one in its place. A type node goes only
// when its id tree is empty.
void VHandleResFile::FreeAll() {
  while (TypeNode* type = types_) {
    while (IdNode* node = type->value.ids) {
      Entry* entry = node->value;
      FreeRecord(UnlinkNode(&type->value.ids, node));
      DisposeData(entry->data);
      FreeRecord(entry);
    }
    FreeRecord(UnlinkNode(&types_, type));
  }
  typeCount_ = 0;
  if (loaded_) loaded_->RemoveAll(true);
}

// Pair each call with UnlockImage. The caller's block needs no lock, while a handle's pointer
// holds only until it is unlocked.
const uint8_t* VHandleResFile::LockImage(int32_t* size) {
  *size = 0;
  if (block_) {
    *size = blockSize_;
    return block_;
  }
  if (!image_ || !gMemoryMgr) return nullptr;
  *size = gMemoryMgr->GetHandleSize(image_);
  return static_cast<const uint8_t*>(gMemoryMgr->LockHandle(image_));
}

void VHandleResFile::UnlockImage() {
  if (!block_ && image_ && gMemoryMgr) gMemoryMgr->UnlockHandle(image_);
}

void VHandleResFile::Load() {
  FreeAll();
  valid_ = changed_ = swapped_ = 0;
  if (!loaded_) return;
  int32_t size = 0;
  const uint8_t* image = LockImage(&size);
  magic_ = image && size >= kHeaderSize ? LoadLE32(image) : 0;
  if (magic_ == kMagicReversed) {
    magic_ = kMagic;
    swapped_ = 1;
  }
  if (magic_ != kMagic) {
    UnlockImage();
    // A collection's block that holds none is an empty collection.
    if (chunkForm_ && image_) {
      // magic_ and version_ are set here because Update copies them into the image it writes.
      magic_ = kMagic;
      version_ = kVersion;
      count_ = 0;
      valid_ = 1;
    }
    return;
  }
  version_ = swapped_ ? LoadBE32(image + 4) : LoadLE32(image + 4);
  count_ = int32_t(swapped_ ? LoadBE32(image + 8) : LoadLE32(image + 8));
  bool sound = true;
  // The walk ends at the stored count or at the end of the image, whichever comes first. One to
  // three bytes left over while entries are still due make the image unsound.
  int32_t position = kHeaderSize;
  // A word that is not a marker counts as an entry too, and moves on by 4.
  for (int32_t k = 0; k < count_ && position < size && sound; ++k) {
    if (size - position < 4) {
      sound = false;
      break;
    }
    uint32_t word = swapped_ ? LoadBE32(image + position) : LoadLE32(image + position);
    if (word == kMarker) sound = LoadEntry(image, size, &position);
    else position += 4;
  }
  // Nothing points into the image after this: the entries hold copies of the names and offsets of
  // the data.
  UnlockImage();
  if (sound) {
    valid_ = 1;
    return;
  }
  // A damaged image: nothing is answered and nothing will be written back.
  FreeAll();
  swapped_ = 0;
}

// Reads one entry head and moves the position past its data. It answers false when the head or the
// data do not fit in the image or memory runs out, and Load then discards all entries.
bool VHandleResFile::LoadEntry(const uint8_t* image, int32_t size, int32_t* position) {
  int64_t at = *position;
  if (int64_t(size) - at < kEntryHeadSize) return false;
  const uint8_t* head = image + at;
  int32_t length = int32_t(swapped_ ? LoadBE32(head + kLengthOffset) : LoadLE32(head + kLengthOffset));
  // Checked by subtraction in 64 bits, so a huge stored length cannot wrap around and seem to fit.
  if (length < 0 || length > int64_t(size) - at - kEntryHeadSize) return false;
  Entry* entry = NewRecord<Entry>();
  if (!entry) return false;
  entry->type = swapped_ ? LoadBE32(head + kTypeOffset) : LoadLE32(head + kTypeOffset);
  std::memcpy(entry->name, head + kNameOffset, kNameSize);
  // The name is used as a Pascal string, so a stored length byte of, say, 200 would make readers
  // run past the 32 bytes.
  if (entry->name[0] > kMaxNameLength) entry->name[0] = kMaxNameLength;
  entry->length = length;
  entry->id = int16_t(swapped_ ? LoadBE16(head + kIdOffset) : LoadLE16(head + kIdOffset));
  entry->reserved = int16_t(swapped_ ? LoadBE16(head + kReservedOffset) : LoadLE16(head + kReservedOffset));
  entry->dataOffset = int32_t(at + kEntryHeadSize);
  Insert(entry);
  // The last entry may lack its padding. With 5 data bytes at the end of a 65-byte image, 12 + 48
  // + 8 = 68 is cut to 65, and the walk ends normally.
  int64_t next = at + kEntryHeadSize + Padded(length);
  *position = next > size ? size : int32_t(next);
  return true;
}

// --- the trees --------------------------------------------------------------------

VHandleResFile::TypeNode* VHandleResFile::FindType(ResType type) const {
  TypeNode* node = types_;
  while (node && node->value.type != type) node = type < node->value.type ? node->smaller : node->greater;
  return node;
}

// Answers entries of a valid file only. Insert uses Lookup instead, because valid_ is still 0
// while Load fills the trees.
VHandleResFile::Entry* VHandleResFile::Find(ResType type, int16_t id) const {
  return valid_ ? Lookup(type, id) : nullptr;
}

VHandleResFile::Entry* VHandleResFile::Lookup(ResType type, int16_t id) const {
  TypeNode* typeNode = FindType(type);
  IdNode* node = typeNode ? typeNode->value.ids : nullptr;
  while (node && node->value->id != id) node = id < node->value->id ? node->smaller : node->greater;
  return node ? node->value : nullptr;
}

// Takes over the entry and may free it, so a caller must not use the pointer afterwards. Load
// comes through here too: an image with entries leaves changed_ set, and the next Update of a
// writable file writes it anew.
void VHandleResFile::Insert(Entry* entry) {
  changed_ = 1;
  TypeNode* typeNode = FindType(entry->type);
  if (!typeNode) {
    typeNode = NewRecord<TypeNode>();
    if (!typeNode) {
      FreeRecord(entry);
      return;
    }
    typeNode->value.type = entry->type;
    LinkNode(&types_, typeNode, [](TypeNode* a, TypeNode* b) { return a->value.type < b->value.type; });
    ++typeCount_;
  }
  IdNode* node = nullptr;
  // An id the type already holds keeps its first entry.
  if (Lookup(entry->type, entry->id) || !(node = NewRecord<IdNode>())) {
    if (loaded_) loaded_->RemoveItem(entry, true);
    DisposeData(entry->data);
    FreeRecord(entry);
  } else {
    node->value = entry;
    LinkNode(&typeNode->value.ids, node, [](IdNode* a, IdNode* b) { return a->value->id < b->value->id; });
    ++typeNode->value.count;
  }
  // A type node made above for an entry that could not be linked is dropped again, so a type in
  // the tree has at least one id.
  if (typeNode->value.count == 0) {
    FreeRecord(UnlinkNode(&types_, typeNode));
    --typeCount_;
  }
}

// Does not ask whether the file is writable; its callers do. The data handle is disposed even
// while fetched, so handles obtained from GetResource end with the entry.
bool VHandleResFile::Remove(ResType type, int16_t id) {
  TypeNode* typeNode = FindType(type);
  IdNode* node = typeNode ? typeNode->value.ids : nullptr;
  while (node && node->value->id != id) node = id < node->value->id ? node->smaller : node->greater;
  if (!node) return false;
  changed_ = 1;
  Entry* entry = node->value;
  DisposeData(entry->data);
  loaded_->RemoveItem(entry, true);
  FreeRecord(entry);
  // UnlinkNode only follows links and copies values, never ids, so the entry may already be freed.
  FreeRecord(UnlinkNode(&typeNode->value.ids, node));
  if (--typeNode->value.count == 0 || !typeNode->value.ids) {
    FreeRecord(UnlinkNode(&types_, typeNode));
    --typeCount_;
  }
  return true;
}

// Searches held entries only. A handle that was given back for the last time or detached is not
// found, and the methods taking a handle then do nothing or answer null, 0, false or -1.
VHandleResFile::Entry* VHandleResFile::LoadedEntryOf(Handle resource) const {
  if (!valid_ || !resource) return nullptr;
  for (int32_t k = 1; k <= loaded_->GetCount(); ++k) {
    Entry* entry = loaded_->GetAt(k);
    if (entry && entry->data == resource) return entry;
  }
  return nullptr;
}

void VHandleResFile::Hold(Entry* entry) { loaded_->Append(entry); }
void VHandleResFile::Unhold(Entry* entry) { loaded_->RemoveItem(entry, true); }

// --- fetching and giving back -------------------------------------------------------

void VHandleResFile::ConvertData(ResType type, int32_t byteCount, void* data) {
  auto callback = reinterpret_cast<SwapCallback>(GetUserValue());
  // A nonzero answer from the callback means it has dealt with the data; otherwise the general
  // conversion runs.
  if (callback && callback(1, type, byteCount, static_cast<Ptr>(data))) return;
  SwapRsrcProc(1, type, byteCount, static_cast<Ptr>(data));
}

// Repeated fetches answer the same handle and raise the use count, so each needs its own release
// or detach. Only the first one copies data from the image.
Handle VHandleResFile::GetResource(ResType type, int16_t id, uint8_t* flag) {
  if (flag) *flag = 0;
  Entry* entry = Find(type, id);
  if (!entry || !gMemoryMgr) return nullptr;
  if (!entry->data) {
    entry->data = gMemoryMgr->NewEmptyHandle();
    if (!entry->data) return nullptr;
    entry->state |= kStateLoading;
  }
  if (entry->useCount == 0) Hold(entry);
  ++entry->useCount;
  if (!(entry->state & kStateLoading)) return entry->data;
  int32_t size = 0;
  const uint8_t* image = LockImage(&size);
  // With an image of 100 bytes and data at 60, a length of 40 fits and 41 does not. An offset of
  // -1 has no bytes in the image.
  bool inside = image && entry->dataOffset >= 0 && entry->length <= size - entry->dataOffset;
  if (!inside || !gMemoryMgr->SetHandleSize(entry->data, entry->length)) {
    UnlockImage();
    // Undoes the handle, the state and the hold, so the entry is as before the call and a later
    // fetch can try again.
    gMemoryMgr->DisposeHandle(entry->data);
    entry->data = nullptr;
    entry->state &= uint8_t(~kStateLoading);
    if (--entry->useCount == 0) Unhold(entry);
    return nullptr;
  }
  void* data = gMemoryMgr->LockHandle(entry->data);
  std::memcpy(data, image + entry->dataOffset, size_t(entry->length));
  UnlockImage();
  // Chunk data are handed out exactly as stored. The mark tells Update not to convert them later.
  if (chunkForm_) {
    entry->state |= kStateFetched;
  } else if (swapped_) {
    ConvertData(entry->type, entry->length, data);
    entry->state |= kStateConverted;
  }
  gMemoryMgr->UnlockHandle(entry->data);
  entry->state &= uint8_t(~(kStateLoading | kStateChanged));
  return entry->data;
}

void VHandleResFile::ReleaseResource(ResType type, int16_t id) {
  Entry* entry = Find(type, id);
  if (entry && entry->data) ReleaseResourceHandle(entry->data);
}

// Lowers the use count; the data go only when the last user has let go.
void VHandleResFile::ReleaseResourceHandle(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  if (!entry) return;
  if (entry->useCount > 0) --entry->useCount;
  if (entry->useCount > 0) return;
  Unhold(entry);
  // Changed data must stay, since freeing them would lose the change. The entry is no longer held,
  // however, so the handle has to be fetched again before other calls accept it.
  if (entry->state & kStateChanged) return;
  DisposeData(entry->data);
  entry->data = nullptr;
  entry->state &= uint8_t(~kStateConverted);
}

Handle VHandleResFile::DetachResource(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  if (!entry || !gMemoryMgr) return nullptr;
  if (entry->useCount > 0) --entry->useCount;
  if (entry->useCount == 0) Unhold(entry);
  // Changed data are still needed for Update, so the caller gets a copy. Otherwise the entry gives
  // away its own handle, and the next fetch reads the image again.
  if (entry->state & kStateChanged) return gMemoryMgr->CloneHandle(entry->data);
  Handle data = entry->data;
  entry->data = nullptr;
  entry->state &= uint8_t(~(kStateLoading | kStateConverted));
  return data;
}

Handle VHandleResFile::GetIndexedResource(ResType type, int16_t index, uint8_t* flag) {
  if (flag) *flag = 0;
  int16_t id = GetIndexedResourceId(type, index);
  return id == -1 ? nullptr : GetResource(type, id, flag);
}

// --- ids, names and lists -----------------------------------------------------------

int16_t VHandleResFile::GetResourceId(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  return entry ? entry->id : int16_t(-1);
}

// Counts from 1 in ascending id order: with ids 7, 3 and 12, index 2 answers 7. Each call walks
// from the lowest id.
int16_t VHandleResFile::GetIndexedResourceId(ResType type, int16_t index) {
  TypeNode* typeNode = valid_ ? FindType(type) : nullptr;
  if (!typeNode || index < 1 || index > typeNode->value.count) return -1;
  IdNode* node = Leftmost(typeNode->value.ids);
  for (int16_t k = 1; k < index && node; ++k) node = NextInOrder(node);
  return node ? node->value->id : int16_t(-1);
}

VHandleResFile::Entry* VHandleResFile::FirstNamed(ResType type, const VString* name) const {
  TypeNode* typeNode = valid_ && name ? FindType(type) : nullptr;
  if (!typeNode) return nullptr;
  VMacStr<kMaxNameLength> entryName;
  // Of several entries with the same name, the one met first from the root down is answered, not
  // the lowest id: if 5 was inserted before 3 and both match, the answer is 5.
  for (IdNode* node = typeNode->value.ids; node; node = NextPreOrder(node)) {
    entryName.SetMacPString(node->value->name);
    if (entryName.CompareTo(name, 1) == 0) return node->value;
  }
  return nullptr;
}

int16_t VHandleResFile::GetNamedResourceId(ResType type, ConstStringPtr name) {
  if (!name) return -1;
  VMacStr<255> text;
  text.SetMacPString(name);
  return GetNamedResourceIdV(type, &text);
}

int16_t VHandleResFile::GetNamedResourceIdV(ResType type, const VString* name) {
  Entry* entry = FirstNamed(type, name);
  return entry ? entry->id : int16_t(-1);
}

VResTypeList* VHandleResFile::GetTypeList() {
  if (!valid_ || !types_) return nullptr;
  auto* list = new VResTypeList;
  if (!list) return nullptr;
  for (TypeNode* node = Leftmost(types_); node; node = NextInOrder(node)) list->Append(node->value.type);
  return list;
}

int16_t VHandleResFile::GetUniqueId(ResType type) {
  if (!valid_) return -1;
  if (!types_) return 1;
  // Without gSystem there are no draws and the scan below gives the lowest free id.
  for (int32_t k = 0; gSystem && k < kUniqueIdDraws; ++k) {
    auto id = int16_t(gSystem->RandomBetween(kUniqueIdLow, kUniqueIdHigh));
    if (!Find(type, id)) return id;
  }
  // The scan goes past the draw range up to 32767. The 32-bit counter is needed, as a 16-bit one
  // could never exceed that bound and end the loop.
  for (int32_t id = kUniqueIdLow; id <= INT16_MAX; ++id) {
    if (!Find(type, int16_t(id))) return int16_t(id);
  }
  return -1;
}

VResOwnedStringList* VHandleResFile::GetNameList(ResType type) {
  TypeNode* typeNode = valid_ ? FindType(type) : nullptr;
  if (!typeNode) return nullptr;
  auto* list = new VResOwnedStringList;
  if (!list) return nullptr;
  // Unnamed entries are listed too, in the same ascending id order as GetIdList, so the two lists
  // can be read side by side.
  for (IdNode* node = Leftmost(typeNode->value.ids); node; node = NextInOrder(node)) {
    VString* name = new VStr<63>;
    if (!name) break;
    name->SetMacPString(node->value->name);
    // A string the list did not take still belongs to this method.
    if (list->Append(name) == 0) delete name;
  }
  return list;
}

VResIdList* VHandleResFile::GetIdList(ResType type) {
  TypeNode* typeNode = valid_ ? FindType(type) : nullptr;
  if (!typeNode) return nullptr;
  auto* list = new VResIdList;
  if (!list) return nullptr;
  for (IdNode* node = Leftmost(typeNode->value.ids); node; node = NextInOrder(node)) list->Append(node->value->id);
  return list;
}

void VHandleResFile::GetResourceNameById(VString* name, ResType type, int16_t id) {
  if (!name) return;
  Entry* entry = Find(type, id);
  static const uint8_t kEmpty[1] = {0};
  name->SetMacPString(entry ? entry->name : kEmpty);
}

void VHandleResFile::GetResourceName(VString* name, Handle resource) {
  if (!name) return;
  Entry* entry = LoadedEntryOf(resource);
  static const uint8_t kEmpty[1] = {0};
  name->SetMacPString(entry ? entry->name : kEmpty);
}

bool VHandleResFile::IsOpen() { return valid_ != 0; }

int16_t VHandleResFile::CountResources(ResType type) {
  TypeNode* typeNode = valid_ ? FindType(type) : nullptr;
  return typeNode ? int16_t(typeNode->value.count) : int16_t(0);
}

bool VHandleResFile::HasResource(ResType type, int16_t id) { return Find(type, id) != nullptr; }

int32_t VHandleResFile::GetResourceSizeOnDisk(ResType type, int16_t id) {
  Entry* entry = Find(type, id);
  // For an added or resized resource this is already the new length, before any image holds it.
  return entry ? entry->length : 0;
}

// --- data of fetched resources --------------------------------------------------------

void* VHandleResFile::LockResourceData(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  return entry && gMemoryMgr ? gMemoryMgr->LockHandle(entry->data) : nullptr;
}

void VHandleResFile::UnlockResourceData(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  if (entry && gMemoryMgr) gMemoryMgr->UnlockHandle(entry->data);
}

int32_t VHandleResFile::GetResourceSize(Handle resource) {
  Entry* entry = LoadedEntryOf(resource);
  return entry && gMemoryMgr ? gMemoryMgr->GetHandleSize(entry->data) : 0;
}

// --- changes ------------------------------------------------------------------------------

int16_t VHandleResFile::AddResource(ResType type, int16_t id, const VString* name, const void* data,
                                    int32_t byteCount) {
  if (!Writable() || !gMemoryMgr || byteCount < 0 || (byteCount > 0 && !data)) return -1;
  // The id asked for is only a wish: -1 or an id in use is replaced by a free one, so callers must
  // go on with the answered id.
  if (id == -1 || Find(type, id)) id = GetUniqueId(type);
  if (id == -1) return -1;
  Entry* entry = NewRecord<Entry>();
  if (!entry) return -1;
  entry->data = gMemoryMgr->NewHandleFromBytes(data, byteCount);
  if (!entry->data) {
    FreeRecord(entry);
    return -1;
  }
  entry->type = type;
  SetName(entry->name, name);
  entry->length = byteCount;
  entry->id = id;
  entry->dataOffset = -1;
  entry->state = kStateChanged;
  // Held before Insert, because Insert takes a rejected entry off the list when it frees it.
  Hold(entry);
  Insert(entry);
  // Asked by type and id, since the entry pointer may no longer be valid.
  return HasResource(type, id) ? id : int16_t(-1);
}

bool VHandleResFile::RemoveResourceHandle(Handle resource) {
  if (!Writable()) return false;
  Entry* entry = LoadedEntryOf(resource);
  return entry && Remove(entry->type, entry->id);
}

bool VHandleResFile::RemoveResource(ResType type, int16_t id) { return Writable() && Remove(type, id); }

bool VHandleResFile::RemoveAllOfType(ResType type) {
  if (!Writable()) return false;
  // Removing from the greatest id down keeps index and count in step: three entries go as 3, 2, 1.
  // Counting upwards, index 2 would skip an entry after the first removal.
  for (int16_t n = CountResources(type); n > 0; --n) {
    if (!Remove(type, GetIndexedResourceId(type, n))) return false;
  }
  return true;
}

bool VHandleResFile::SetResourceSize(Handle resource, int32_t byteCount) {
  Entry* entry = Writable() ? LoadedEntryOf(resource) : nullptr;
  if (!entry || byteCount < 0 || !gMemoryMgr) return false;
  bool resized = gMemoryMgr->SetHandleSize(entry->data, byteCount);
  if (resized) entry->length = byteCount;
  entry->state |= kStateChanged;
  changed_ = 1;
  return resized;
}

// Writes nothing itself: it marks the data for the next Update. A caller that altered the bytes of
// a fetched handle needs this, or the last release frees them and the next fetch brings back the
// old ones.
void VHandleResFile::WriteResourceNow(Handle resource) {
  Entry* entry = Writable() ? LoadedEntryOf(resource) : nullptr;
  if (!entry) return;
  entry->state |= kStateChanged;
  changed_ = 1;
}

void VHandleResFile::SetResourceName(ResType type, int16_t id, const VString* name) {
  Entry* entry = Writable() ? Find(type, id) : nullptr;
  if (!entry) return;
  SetName(entry->name, name);
  // The name lives in the entry, not in the data handle, so only the file is marked and the data
  // can still be dropped on release.
  changed_ = 1;
}

// --- writing the image ----------------------------------------------------------------------

// Every entry in machine order: in the chunk form by ascending type and id,
// else greatest type first and within a type greatest id first. The image is
// replaced only when the whole new one is made.
template <typename F>
void VHandleResFile::ForEachToWrite(F visit) const {
  if (chunkForm_) {
    for (TypeNode* t = Leftmost(types_); t; t = NextInOrder(t))
      for (IdNode* n = Leftmost(t->value.ids); n; n = NextInOrder(n)) visit(n->value);
    return;
  }
  for (TypeNode* t = Rightmost(types_); t; t = PreviousInOrder(t))
    for (IdNode* n = Rightmost(t->value.ids); n; n = PreviousInOrder(n)) visit(n->value);
}

// Runs over the entries three times: to add up the size, to fill the new image and to set the
// offsets. The three walks must visit in the same order, or the offsets would not match the data.
int32_t VHandleResFile::Update() {
  if (!valid_) return kVResNotValid;
  if (readOnly_ || !changed_) return 0;
  if (!gMemoryMgr || !image_) return verr::kNoMemory;
  int64_t total = kHeaderSize;
  int32_t entries = 0;
  ForEachToWrite([&](Entry* e) {
    // The handle's present size counts, even if it was resized without SetResourceSize. Data of 5
    // and 8 bytes give 12 + (48 + 8) + (48 + 8) = 124 in total.
    if (e->data) e->length = gMemoryMgr->GetHandleSize(e->data);
    total += kEntryHeadSize + Padded(e->length);
    ++entries;
  });
  if (total > INT32_MAX) return verr::kNoMemory;
  // Cleared, so the padding after each entry's data is zero.
  Handle output = gMemoryMgr->NewClearedHandle(int32_t(total), 0);
  if (!output) return verr::kNoMemory;
  auto* out = static_cast<uint8_t*>(gMemoryMgr->LockHandle(output));
  StoreLE32(out, magic_);
  StoreLE32(out + 4, version_);
  StoreLE32(out + 8, uint32_t(entries));
  int32_t size = 0;
  // The old image is still needed here: entries without a handle are copied straight from it.
  const uint8_t* image = LockImage(&size);
  int32_t position = kHeaderSize;
  ForEachToWrite([&](Entry* e) {
    uint8_t* head = out + position;
    StoreLE32(head, kMarker);
    StoreLE32(head + kTypeOffset, e->type);
    std::memcpy(head + kNameOffset, e->name, kNameSize);
    StoreLE32(head + kLengthOffset, uint32_t(e->length));
    StoreLE16(head + kIdOffset, uint16_t(e->id));
    StoreLE16(head + kReservedOffset, chunkForm_ ? uint16_t(e->reserved) : 0);
    uint8_t* data = head + kEntryHeadSize;
    // Data in a handle go out as they are; GetResource has already converted them where needed.
    // Data taken from a reversed image are converted in the new copy, leaving the old image
    // untouched.
    if (e->data) {
      std::memcpy(data, gMemoryMgr->LockHandle(e->data), size_t(e->length));
      gMemoryMgr->UnlockHandle(e->data);
    } else if (image && e->dataOffset >= 0 && e->length <= size - e->dataOffset) {
      std::memcpy(data, image + e->dataOffset, size_t(e->length));
      // Chunk data once handed out stay as stored: their readers know them.
      if (swapped_ && !(chunkForm_ && (e->state & kStateFetched))) ConvertData(e->type, e->length, data);
    }
    position += kEntryHeadSize + int32_t(Padded(e->length));
  });
  UnlockImage();
  gMemoryMgr->UnlockHandle(output);
  int32_t result = 0;
  // If the image cannot be resized, it keeps its bytes, the offsets still fit it and changed_
  // stays set, so a later Update can try again.
  if (gMemoryMgr->SetHandleSize(image_, int32_t(total))) {
    std::memcpy(gMemoryMgr->LockHandle(image_), gMemoryMgr->LockHandle(output), size_t(total));
    gMemoryMgr->UnlockHandle(output);
    gMemoryMgr->UnlockHandle(image_);
    changed_ = 0;
    // The image is now in machine order; with the flag left on, the next fetch would reverse the
    // data a second time.
    swapped_ = 0;
    count_ = entries;
    // Only now do the entries' offsets point into the new image.
    position = kHeaderSize;
    // With first data of 5 bytes, the offsets become 60 and 12 + 48 + 8 + 48 = 116. Added entries
    // lose their -1 here and can from now on be read from the image.
    ForEachToWrite([&](Entry* e) {
      e->dataOffset = position + kEntryHeadSize;
      position += kEntryHeadSize + int32_t(Padded(e->length));
      e->state &= uint8_t(~kStateFetched);
    });
  } else {
    result = verr::kNoMemory;
  }
  gMemoryMgr->DisposeHandle(output);
  return result;
}
