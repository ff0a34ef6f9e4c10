/*
 * Turns the method list and the code resources of a structure file into checked tables in memory,
 * and writes code back. The list stays one block of fixed-size entries; a sorted index of entry
 * numbers beside it serves exact name look-ups and must be rebuilt whenever the list changes. Code
 * is split into one handle per block, gathered in a table of handles. Such tables can be kept
 * between calls: a take marks the record in use, and the matching give-back releases it or drops
 * it when it is out of date. Forgetting the list also forgets the kept code, and generation and
 * drop counters tell callers when what they hold has expired.
 */
#include "language/tokens/method_store.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/tokens/symbols.h"
#include "language/tokens/token.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

Handle ProjectMethods = nullptr;
int16_t ProjectMethodCount = 0;

namespace {

// With its length byte a name of 31 characters fills the 32 bytes before the id.
constexpr int32_t kNameMax = 31;
constexpr int32_t kBlockLengthMax = 0x7FFF;

// Project method numbers sorted by name.
std::vector<int16_t> MethodIndex;
uint64_t gMethodListGeneration = 1;
MethodCodeLoadedHook CodeLoaded = nullptr;

// Checks nothing: the caller must have a loaded list and a number from 1 to EntryCount. Entry 3
// starts at byte 2 * 44 = 88.
const uint8_t* EntryAt(Handle methods, int16_t number) {
  return reinterpret_cast<const uint8_t*>(*methods) + (number - 1) * kMethodEntrySize;
}

// Counts whole entries, so a partial one at the end is left out. The cap keeps the result within
// the int16_t that numbers the methods.
int16_t EntryCount(Handle methods) {
  if (!methods || !*methods) return 0;
  int32_t n = HandleByteSize(methods) / kMethodEntrySize;
  return int16_t(n > 0x7FFF ? 0x7FFF : n);
}

bool ListIsSound(Handle list) {
  int32_t size = HandleByteSize(list);
  // A list of 100 bytes would be two entries with 12 bytes left over, and is refused. An empty
  // list passes.
  if (size % kMethodEntrySize != 0 || size / kMethodEntrySize > 0x7FFF) return false;
  for (int16_t n = 1; n <= size / kMethodEntrySize; ++n)
    if (EntryAt(list, n)[0] > kNameMax) return false;
  return true;
}

// Runs `read` with the structure file current (when one is open).
template <typename Read>
Handle FromStructure(Read read) {
  // Without a structure file the reader runs on whatever file is current, and its argument tells
  // it so.
  if (StructureFileRefNum <= 0) return read(false);
  // The caller's current file is put back after the read, so a look-up here does not redirect
  // later resource calls.
  int16_t previous = RFCurrentFile();
  RFUseFile(StructureFileRefNum);
  Handle h = read(true);
  RFUseFile(previous);
  return h;
}

// Whether a block (machine order) is a whole token stream: its head, its
// used bytes of readable tokens, and room for the end token.
bool BlockIsSound(const uint8_t* block, int32_t length) {
  if (length < kTokenBlockOverhead) return false;
  // The block must have room for its head and end beside the used bytes: with the overhead of 18,
  // a block of 30 bytes may claim at most 12 used.
  int32_t used = LoadLE16(block + 2);
  if (used > length - kTokenBlockOverhead) return false;
  for (int32_t at = 0; at < used;) {
    int32_t size = StoredTokenLength(block + kTokenStreamHeadSize + at, used - at);
    // A length of 0 would keep the loop at the same place for good, so it counts as damage just as
    // a negative one does.
    if (size <= 0) return false;
    at += size;
  }
  return true;
}

void FreeBlocks(std::vector<Handle>* blocks) {
  for (Handle h : *blocks) FreeHandle(h);
  blocks->clear();
}

// Splits a code resource (machine order) into blocks; false when damaged.
bool SplitCode(Handle code, std::vector<Handle>* blocks, uint8_t* head) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*code);
  const int32_t size = HandleByteSize(code);
  // The smallest resource is the 8-byte head and the count, 10 bytes, which holds no blocks.
  if (size < kMethodCodeHeadSize + 2) return false;
  if (head) std::memcpy(head, data, kMethodCodeHeadSize);
  int32_t count = int16_t(LoadLE16(data + kMethodCodeHeadSize));
  // The sign of the stored count carries no meaning here: -3 is read as three blocks.
  if (count < 0) count = -count;
  int32_t at = kMethodCodeHeadSize + 2;
  for (int32_t i = 0; i < count; ++i) {
    if (size - at < 2) return false;
    int32_t length = int16_t(LoadLE16(data + at));
    at += 2;
    // Lengths are compared with the bytes left, not with an end position. On a refusal the blocks
    // already copied stay in `blocks`, and the caller must free them.
    if (length < 1 || length > size - at || !BlockIsSound(data + at, length)) return false;
    Handle block = AllocHandle(length);
    if (!block) return false;
    std::memcpy(*block, reinterpret_cast<const uint8_t*>(*code) + at, size_t(length));
    blocks->push_back(block);
    at += length;
  }
  return true;
}

}  // namespace

// --- The project method list -----------------------------------------------------

OSErr LoadProjectMethods() {
  ForgetProjectMethods();
  Handle list = FromStructure([](bool) { return RFGetResource(kMethodListType, 0, true); });
  // A list that is missing (-5), or no open structure at all, is an empty project and not an
  // error.
  if (!list) return RFError == -5 || StructureFileRefNum <= 0 ? OSErr(0) : RFError;
  return UseProjectMethodList(list);
}

OSErr UseProjectMethodList(Handle list) {
  ForgetProjectMethods();
  if (!list || !*list) return 0;
  if (!ListIsSound(list)) return kStructureDamaged;
  ProjectMethods = list;
  // Set before the index is built, because ReloadProcessList can lower the count but does not
  // raise it: left at 0, it would give an empty index.
  ProjectMethodCount = EntryCount(list);
  ReloadProcessList(0);
  return 0;
}

uint64_t MethodListGeneration() { return gMethodListGeneration; }

// The list handle is let go without being freed, since it belongs to the resource manager. The
// generation moves first, so anything remembered from a look-up is out of date from here on.
void ForgetProjectMethods() {
  ++gMethodListGeneration;
  ForgetKeptMethodCode();
  ProjectMethods = nullptr;
  ProjectMethodCount = 0;
  MethodIndex.clear();
}

// The argument is ignored. Call this after the names in the list change, or the exact look-up
// searches an order that no longer holds.
void ReloadProcessList(int16_t) {
  ++gMethodListGeneration;
  MethodIndex.clear();
  if (!ProjectMethods || !*ProjectMethods) return;
  ProjectMethodCount = std::min(ProjectMethodCount, EntryCount(ProjectMethods));
  for (int16_t n = 1; n <= ProjectMethodCount; ++n) MethodIndex.push_back(n);
  // The index holds numbers, not names, so the sort compares through the list itself. Methods
  // whose names compare equal stay in number order.
  std::stable_sort(MethodIndex.begin(), MethodIndex.end(), [](int16_t a, int16_t b) {
    return NameCompare(EntryAt(ProjectMethods, a), EntryAt(ProjectMethods, b)) == kTextBefore;
  });
}

bool GetMethodEntry(Handle methods, int16_t number, MethodEntry* entry) {
  if (number < 1 || number > EntryCount(methods)) return false;
  const uint8_t* e = EntryAt(methods, number);
  std::memset(entry->name, 0, sizeof entry->name);
  std::memcpy(entry->name, e, size_t(std::min<int32_t>(e[0], kNameMax)) + 1);
  // A length byte above 31 is cut here as in the copy above, so a list that has not been through
  // ListIsSound still gives a valid name.
  entry->name[0] = uint8_t(std::min<int32_t>(e[0], kNameMax));
  entry->id = int16_t(LoadLE16(e + 32));
  entry->accessGroup = int16_t(LoadLE16(e + 38));
  entry->attributes = e[40];
  return true;
}

bool MethodEntryId(Handle methods, int16_t number, int16_t* id) {
  if (number < 1 || number > EntryCount(methods)) return false;
  *id = int16_t(LoadLE16(EntryAt(methods, number) + 32));
  return true;
}

int16_t FindMethodByName(Handle methods, int16_t count, ConstStringPtr name, int16_t exact) {
  // An empty name finds nothing, even as a pattern.
  if (!name || name[0] == 0 || !methods || !*methods) return 0;
  // An exact look-up takes the name as a name, never as a pattern.
  if (exact && NameHasWildcard(name)) return 0;
  count = std::min(count, EntryCount(methods));
  // The index covers the whole project list, so another list or a shorter count takes the scan
  // below.
  if (exact && methods == ProjectMethods && count == ProjectMethodCount) {
    size_t low = 0, high = MethodIndex.size();
    while (low < high) {
      size_t mid = (low + high) / 2;
      int16_t order = NameCompare(name, EntryAt(methods, MethodIndex[mid]));
      if (order == kTextsEqual) return MethodIndex[mid];
      if (order == kTextAfter) low = mid + 1;
      else high = mid;
    }
    return 0;
  }
  for (int16_t n = 1; n <= count; ++n) {
    MethodEntry e;
    GetMethodEntry(methods, n, &e);
    // The searched name goes second, as the pattern the entry's name is held against. The lowest
    // matching number wins.
    if (NameCompare(e.name, name) == kTextsEqual) return n;
  }
  return 0;
}

// When several entries share an id, the lowest number is answered.
int16_t FindMethodById(Handle methods, int16_t id) {
  const int16_t count = EntryCount(methods);
  for (int16_t n = 1; n <= count; ++n)
    if (int16_t(LoadLE16(EntryAt(methods, n) + 32)) == id) return n;
  return 0;
}

// --- Method and form code ------------------------------------------------------------

Handle LoadFormCCQZ(int16_t id, int16_t* count, uint8_t* head) {
  if (count) *count = 0;
  if (id == 0) return nullptr;
  Handle code = FromStructure([id](bool structure) {
    return structure ? RFGetResource(kMethodCodeType, id, true) : FetchResource(kMethodCodeType, id);
  });
  if (!code || !*code) {
    // Without a structure file the code was looked for among the program's own resources, and a
    // miss is reported as -192.
    LastOSError = StructureFileRefNum > 0 ? RFError : OSErr(-192);
    return nullptr;
  }
  Handle table = SplitFormCCQZ(code, count, head);
  // The hook hears of a table once it is complete, and not of tables that come from the program's
  // own resources.
  if (table && CodeLoaded && StructureFileRefNum > 0) CodeLoaded(id, table);
  return table;
}

Handle SplitFormCCQZ(Handle code, int16_t* count, uint8_t* head) {
  if (count) *count = 0;
  std::vector<Handle> blocks;
  bool sound = code && *code && SplitCode(code, &blocks, head);
  // Code with no blocks gives a table of size 0, which is not null and so counts as success.
  Handle table = sound ? AllocHandle(int32_t(blocks.size() * sizeof(Handle))) : nullptr;
  if (!table) {
    // Nothing has taken over the blocks yet, so they are freed here, whether the code was damaged
    // or the table could not be allocated.
    FreeBlocks(&blocks);
    LastOSError = sound ? OSErr(-108) : kMethodCodeDamaged;
    return nullptr;
  }
  // From here the table owns the blocks; the vector merely forgets them. An empty vector may have
  // a null data pointer, hence the test.
  if (!blocks.empty()) std::memcpy(*table, blocks.data(), blocks.size() * sizeof(Handle));
  if (count) *count = int16_t(blocks.size());
  LastOSError = 0;
  return table;
}

static InstallSlot methodCodeLoadedHookSlot("InstallMethodCodeLoadedHook", SlotNeed::kTestSeam);
void InstallMethodCodeLoadedHook(MethodCodeLoadedHook hook) {
  methodCodeLoadedHookSlot.Fill(hook != nullptr);
  CodeLoaded = hook;
}

namespace {

constexpr size_t kMostKeptMethods = 64;
// Each record stays at its address until it is dropped (a caller may hold it
// while KeptMethodCodeDrops stays as it was).
std::vector<std::unique_ptr<KeptMethodCode>>& KeptTables() {
  static std::vector<std::unique_ptr<KeptMethodCode>> kept;
  return kept;
}
uint64_t gKeptDrops = 1;

// Frees the table with its blocks and the parameter block; the attachment goes with the record.
// References to the record are dead afterwards and later records move down one place, so a loop
// must stop or walk backwards.
void DropKept(size_t at) {
  std::vector<std::unique_ptr<KeptMethodCode>>& kept = KeptTables();
  KeptMethodCode& k = *kept[at];
  MemDisposeHandleList(&k.table, &k.count);
  if (k.parameters != nullptr) FreeHandle(k.parameters);
  kept.erase(kept.begin() + std::ptrdiff_t(at));
  ++gKeptDrops;
}

// A record holds only for the structure and resource generation it was loaded under; any change to
// the open resource files outdates it.
bool KeptIsCurrent(const KeptMethodCode& k) {
  return !k.stale && k.generation == RFResourcesGeneration() && k.structure == StructureFileRefNum;
}

}  // namespace

Handle TakeMethodCode(int16_t id, int16_t* count, bool keep) {
  if (!keep || CodeLoaded != nullptr || id == 0) return LoadFormCCQZ(id, count, nullptr);
  std::vector<std::unique_ptr<KeptMethodCode>>& kept = KeptTables();
  for (size_t i = 0; i < kept.size(); ++i) {
    KeptMethodCode& k = *kept[i];
    if (k.id != id) continue;
    if (KeptIsCurrent(k)) {
      // The second run gets its own table, which has no record, so GiveBackMethodCode frees it at
      // the end.
      if (k.inUse) return LoadFormCCQZ(id, count, nullptr);
      k.inUse = true;
      *count = k.count;
      LastOSError = 0;
      return k.table;
    }
    if (k.inUse) {
      // The run that holds this table still needs it, so it is marked and dropped when given back.
      k.stale = true;
      return LoadFormCCQZ(id, count, nullptr);
    }
    DropKept(i);
    break;
  }
  // Read before the load: should the load itself change the generation, the record then counts as
  // out of date, not as current.
  const uint64_t generation = RFResourcesGeneration();
  Handle table = LoadFormCCQZ(id, count, nullptr);
  if (table == nullptr) return nullptr;
  // A full table gives up its oldest entry not in use.
  if (kept.size() >= kMostKeptMethods) {
    size_t i = 0;
    while (i < kept.size() && kept[i]->inUse) ++i;
    // With 64 tables all in use nothing can be dropped, so this one is handed out without a
    // record.
    if (i == kept.size()) return table;
    DropKept(i);
  }
  auto k = std::make_unique<KeptMethodCode>();
  k->id = id;
  k->structure = StructureFileRefNum;
  k->generation = generation;
  k->table = table;
  k->count = *count;
  // The table holds a statement for each of its count (the run checks no more).
  k->countHeld = *count > 0 && *count < INT16_MAX && HandleByteSize(table) >= int32_t(*count) * int32_t(sizeof(Handle));
  k->inUse = true;
  kept.push_back(std::move(k));
  return table;
}

// Takes kept and unkept tables alike and tells them apart by the handle. The count matters for an
// unkept one, whose blocks are freed by it.
void GiveBackMethodCode(Handle table, int16_t count) {
  if (table == nullptr) return;
  std::vector<std::unique_ptr<KeptMethodCode>>& kept = KeptTables();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i]->table != table) continue;
    kept[i]->inUse = false;
    if (!KeptIsCurrent(*kept[i])) DropKept(i);
    return;
  }
  MemDisposeHandleList(&table, &count);
}

KeptMethodCode* KeptCodeRecord(Handle table) {
  if (table == nullptr) return nullptr;
  for (const std::unique_ptr<KeptMethodCode>& k : KeptTables())
    if (k->table == table) return k.get();
  return nullptr;
}

std::shared_ptr<void>* KeptCodeAttachment(Handle table) {
  KeptMethodCode* k = KeptCodeRecord(table);
  return k != nullptr ? &k->attachment : nullptr;
}

uint64_t KeptMethodCodeDrops() { return gKeptDrops; }

// Finds the record whether or not it is in use or current; TakeKeptMethodCode makes those tests.
KeptMethodCode* FindKeptMethodCode(int16_t id) {
  for (const std::unique_ptr<KeptMethodCode>& k : KeptTables())
    if (k->id == id) return k.get();
  return nullptr;
}

bool TakeKeptMethodCode(KeptMethodCode* k) {
  // There is no `keep` argument here, so a caller that must not share tables has to decide that
  // before calling.
  if (k->inUse || CodeLoaded != nullptr || !k->countHeld || !KeptIsCurrent(*k)) return false;
  k->inUse = true;
  LastOSError = 0;
  return true;
}

// The record may be freed here, so the caller must not use the pointer again without checking
// KeptMethodCodeDrops.
void GiveBackKeptMethodCode(KeptMethodCode* k) {
  k->inUse = false;
  if (KeptIsCurrent(*k)) return;
  std::vector<std::unique_ptr<KeptMethodCode>>& kept = KeptTables();
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i].get() == k) return DropKept(i);
}

void ForgetKeptMethodCode() {
  std::vector<std::unique_ptr<KeptMethodCode>>& kept = KeptTables();
  // Walks from the end because DropKept closes the gap: going forward, the record after a dropped
  // one would be skipped.
  for (size_t i = kept.size(); i-- > 0;) {
    if (kept[i]->inUse)
      kept[i]->stale = true;
    else
      DropKept(i);
  }
}

// The resource is first built in a buffer, so a bad block returns an error before any file is
// touched.
OSErr SaveFormCCQZ(int16_t refNum, int16_t* methodId, Handle methodTable, int16_t count,
                   const uint8_t* head) {
  if (count < 0) count = int16_t(-count);
  if (count > 0 && (!methodTable || HandleByteSize(methodTable) < count * int32_t(sizeof(Handle))))
    return LastOSError = kTokenParamError;
  // The resource's bytes in machine order: head, count, then each block.
  std::vector<uint8_t> data(kMethodCodeHeadSize + 2, 0);
  if (head) std::memcpy(data.data(), head, kMethodCodeHeadSize);
  StoreLE16(data.data() + kMethodCodeHeadSize, uint16_t(count));
  for (int16_t i = 0; i < count; ++i) {
    Handle block;
    std::memcpy(&block, *methodTable + i * int32_t(sizeof(Handle)), sizeof(Handle));
    if (!block || !*block || HandleByteSize(block) < kTokenBlockOverhead)
      return LastOSError = kTokenParamError;
    // The stored length follows from the used bytes, not the handle's size: 12 used bytes are
    // stored as 30, however large the handle is.
    int32_t length = TokenStreamUsed(block) + kTokenBlockOverhead;
    if (length > kBlockLengthMax || length > HandleByteSize(block))
      return LastOSError = kTokenParamError;
    size_t at = data.size();
    data.resize(at + 2 + size_t(length));
    StoreLE16(data.data() + at, uint16_t(length));
    std::memcpy(data.data() + at + 2, *block, size_t(length));
    // Whatever follows the used bytes in memory, the stored block ends.
    data[at + 2 + size_t(length) - 2] = kTokenEnd;
    data[at + 2 + size_t(length) - 1] = 0;
  }
  int16_t previous = RFCurrentFile();
  RFUseFile(refNum);
  OSErr err = 0;
  Handle code = *methodId != 0 ? RFGetResource(kMethodCodeType, *methodId, true) : nullptr;
  if (!code) {
    *methodId = RFUniqueID(kMethodCodeType);
    // A new resource starts as a 10-byte stub; the resize below then serves new and existing ones
    // alike.
    code = AllocZeroedHandle(kMethodCodeHeadSize + 2);
    err = code ? RFAddResource(code, kMethodCodeType, *methodId) : OSErr(-108);
    // Setting `code` to null after the free keeps the steps below from touching it.
    if (err != 0 && code) FreeHandle(code), code = nullptr;
  }
  if (err == 0) {
    ResizeHandle(code, int32_t(data.size()));
    // The resize is judged by the size reached. The copy below reads *code afresh, as the block
    // may have moved.
    if (HandleByteSize(code) != int32_t(data.size())) err = -108;
  }
  if (err == 0) {
    std::memcpy(*code, data.data(), data.size());
    err = RFChangedResource(code);
  }
  if (err == 0) err = RFUpdateFile(refNum);
  if (code) RFMakePurgeable(code);
  // Reached on success and on failure alike once the file was switched, so the caller's current
  // file comes back either way.
  RFUseFile(previous);
  return LastOSError = err;
}
