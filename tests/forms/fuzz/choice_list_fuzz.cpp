// Fuzz target: choice lists of any bytes. The input is cut into parts
// (FormsFuzzParts): a 'List' resource (the 44-byte header, then the items),
// a 'LEQZ' 0 directory and a name. The items after the header are read
// straight from a stream: a damaged stream builds nothing and answers an
// error; a list that reads writes back, reads back equal and writes the same
// bytes again. Then the parts become 'List' 128 and 'LEQZ' 0 of the open
// structure: the list loads as the straight read did, and the directory is
// looked up by the name, by every id it holds and at every index.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/name_compare.h"
#include "forms_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kListId = 128;

Handle At(uint64_t bits) { return reinterpret_cast<Handle>(bits); }

Handle NewData(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Removing a resource leaves its handle to the caller.
void Remove(ResType type, int16_t id) {
  Handle h = RFGetResource(type, id, true);
  if (h == nullptr) return;
  FormsFuzzMust(RFRemoveResource(h) == 0, "a resource could not be removed");
  FreeHandle(h);
}

std::string Data(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// The tree as text, reference, picture and enterable per item, with the
// depth; walked with a stack of our own (a read list may be deep).
std::string Describe(Handle first) {
  std::string out;
  std::vector<std::pair<Handle, int>> work{{first, 0}};
  while (!work.empty()) {
    auto [item, depth] = work.back();
    work.pop_back();
    if (item == nullptr) continue;
    const HListItem* p = HItem(item);
    out += std::to_string(depth) + ":" + std::string(reinterpret_cast<const char*>(p->text + 1), p->text[0]) + "/" +
           std::to_string(p->reference) + "/" + std::to_string(p->pictureRef) + "/" + std::to_string(p->enterable) +
           "\n";
    work.push_back({At(p->next), depth});
    work.push_back({At(p->firstChild), depth + 1});
  }
  return out;
}

// Reads the items from the stream; checks what a failure must leave.
Handle Read(HList* list, MemStream* stream, OSErr* err) {
  const int32_t handles = LiveHandleCount();
  Handle last = reinterpret_cast<Handle>(intptr_t(1));
  Handle first = ReadChoiceListItems(list, stream, &last, err);
  if (*err != 0) {
    FormsFuzzMust(first == nullptr, "a damaged stream built a list");
    FormsFuzzMust(LiveHandleCount() == handles, "a damaged stream left items behind");
  } else {
    FormsFuzzMust((first == nullptr) == (last == nullptr), "a first item without a last or the reverse");
  }
  return first;
}

std::string Write(Handle first) {
  MemStream stream;
  MemStreamOpen(&stream, 1, 1);
  FormsFuzzMust(WriteChoiceListItems(&stream, first) == 0, "a list read did not write back");
  Handle bytes = MemStreamTrim(&stream);
  FormsFuzzMust(bytes != nullptr, "no written bytes");
  std::string out = Data(bytes);
  FreeHandle(bytes);
  return out;
}

// The items of `bytes` from `at` on; "" with the tree when they read.
std::string ReadItems(HList* list, const std::string& bytes, int32_t at, bool* ok) {
  Handle h = NewData(bytes);
  MemStream stream;
  MemStreamOpenOnHandleAt(&stream, 1, h, at);
  OSErr err = 0;
  Handle first = Read(list, &stream, &err);
  *ok = err == 0;
  std::string tree;
  if (*ok) {
    tree = Describe(first);
    const std::string written = Write(first);
    Handle again = NewData(written);
    MemStream back;
    MemStreamOpenOnHandle(&back, 1, again);
    OSErr backErr = 0;
    Handle second = Read(list, &back, &backErr);
    FormsFuzzMust(backErr == 0, "a list written back does not read");
    FormsFuzzMust(MemStreamReadPos(&back) == int32_t(written.size()), "a list written back reads short");
    FormsFuzzMust(Describe(second) == tree, "a list written back reads back otherwise");
    FormsFuzzMust(Write(second) == written, "a list written back writes other bytes");
    if (second != nullptr) HListDisposeItems(list, second);
    FreeHandle(again);
    if (first != nullptr) HListDisposeItems(list, first);
  }
  FreeHandle(h);
  return tree;
}

void LookUp(const std::string& directory, const std::string& nameBytes) {
  Str255 name;
  name[0] = uint8_t(std::min<size_t>(nameBytes.size(), 255));
  std::memcpy(name + 1, nameBytes.data(), name[0]);
  ForgetChoiceListDirectory();
  const int16_t index = ChoiceListIndexByName(name);
  const int16_t id = ChoiceListIdByName(name);
  FormsFuzzMust(index != 0 || id == -1, "a name not found has an id");
  if (index != 0) {
    // An entry may hold any id, -1 too (then the name reads as unknown).
    FormsFuzzMust(id == int16_t(LoadBE16(directory.data() + kChoiceListDirectoryHead +
                                         (index - 1) * kChoiceListEntryBytes + 32)),
                  "a name found answers another entry's id");
    Str255 found;
    ChoiceListNameAt(found, index);
    FormsFuzzMust(NameCompare(found, name) == 0, "the name at the index found is another");
    const int16_t first = ChoiceListIndexById(id);
    FormsFuzzMust(first >= 1 && first <= index, "the id of a name found leads elsewhere");
  }
  // Every index the bytes could hold, and one each side.
  const int32_t most = std::max<int32_t>(0, int32_t(directory.size()) - kChoiceListDirectoryHead) /
                       kChoiceListEntryBytes;
  for (int32_t i = -1; i <= most + 1 && i <= 32767; ++i) {
    Str255 entry;
    ChoiceListNameAt(entry, int16_t(i));
    FormsFuzzMust(entry[0] <= kListRecordTextMax, "a directory name longer than its field");
    if (entry[0] == 0 || i < 1 || i > most) continue;
    const int16_t atIndex = ChoiceListIndexByName(entry);
    FormsFuzzMust(atIndex >= 1 && atIndex <= i, "a directory name not found again");
    const int16_t entryId = int16_t(LoadBE16(directory.data() + kChoiceListDirectoryHead +
                                             (i - 1) * kChoiceListEntryBytes + 32));
    const int16_t byId = ChoiceListIndexById(entryId);
    FormsFuzzMust(byId >= 1 && byId <= i, "a directory id not found again");
  }
  uint8_t purgeable = 1;
  Str255 copy;
  std::memcpy(copy, name, size_t(name[0]) + 1);
  int16_t gotId = 0;
  Handle byName = GetChoiceListResource(copy, &gotId, &purgeable);
  FormsFuzzMust(purgeable == 0, "a list fetched purgeable");
  FormsFuzzMust(name[0] == 0 || id != -1 || (byName == nullptr && gotId == 0), "an unknown name fetched a list");
  Str255 empty{0};
  gotId = kListId;
  Handle byId = GetChoiceListResource(empty, &gotId, &purgeable);
  FormsFuzzMust(byId == RFGetResource(kChoiceListType, kListId, false), "the list by id is another handle");
  FormsFuzzMust(empty[0] <= kListRecordTextMax, "a fetched name longer than its field");
  ForgetChoiceListDirectory();
}

// A three-level list with a long text, and its directory, as the code saves
// them.
void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  HList list;
  HListInit(&list, 0, 255);
  list.keepSubLists = 1;
  auto add = [&](const char* text, Handle parent) {
    Str255 p;
    p[0] = uint8_t(std::strlen(text));
    std::memcpy(p + 1, text, p[0]);
    Handle first = parent ? At(HItem(parent)->firstChild) : list.firstItem;
    Handle last = first;
    while (last != nullptr && HItem(last)->next != 0) last = At(HItem(last)->next);
    Handle h = HListAppendItem(&list, p, 0, 0, 0, 0, 0, 0, 0, &first, &last);
    HItem(h)->reference = 7;
    HItem(h)->pictureRef = 70;
    HItem(h)->enterable = 1;
    if (parent) {
      HItem(parent)->firstChild = reinterpret_cast<uint64_t>(first);
    } else {
      list.firstItem = first;
      list.lastItem = last;
    }
    return h;
  };
  Handle top = add("Colours", nullptr);
  Handle warm = add("Warm", top);
  add("A text of forty characters at level two", warm);
  add("Red", warm);
  add("Cold", top);
  add("Sizes", nullptr);
  list.minRowHeight = 18;
  list.editAllowed = 1;
  FormsFuzzMust(SaveChoiceList(kListId, &list) == 0, "the seed list did not save");
  Handle saved = RFGetResource(kChoiceListType, kListId, false);
  const std::string listBytes = Data(saved);
  Handle copy = NewData(listBytes);
  int16_t id = 200, index = 0;
  AddChoiceList(copy, reinterpret_cast<ConstStringPtr>("\x07" "Colours"), &id, &index);
  AddChoiceList(NewData(listBytes), reinterpret_cast<ConstStringPtr>("\x05" "Sizes"), &id, &index);
  const std::string directory = Data(LoadChoiceListDirectory(false));
  FormsFuzzWriteSeed("choice_list", "three-levels", FormsFuzzJoin({listBytes, directory, "Colours"}));
  FormsFuzzWriteSeed("choice_list", "unknown-name", FormsFuzzJoin({listBytes, directory, "Shapes"}));
  FormsFuzzWriteSeed("choice_list", "cut", FormsFuzzJoin({listBytes.substr(0, listBytes.size() - 30), directory}));
  HListDispose(&list);
  Remove(kChoiceListType, kListId);
  Remove(kChoiceListType, 200);
  Remove(kChoiceListType, id);
  Remove(kChoiceListDirectoryType, kChoiceListDirectoryId);
  ForgetChoiceListDirectory();
}

void Run(const uint8_t* bytes, size_t size) {
  const std::vector<std::string> parts = FormsFuzzParts(bytes, size, 3);
  const std::string listBytes = parts.size() > 0 ? parts[0] : std::string();
  const std::string directory = parts.size() > 1 ? parts[1] : std::string();
  const std::string name = parts.size() > 2 ? parts[2] : std::string();
  HList list;
  HListInit(&list, 0, 255);
  list.keepSubLists = 1;
  bool straight = false;
  const bool headed = listBytes.size() >= size_t(kListFileHeaderBytes);
  const std::string tree = ReadItems(&list, listBytes, headed ? kListFileHeaderBytes : 0, &straight);
  {
    Handle resource = NewData(listBytes);
    FormsFuzzMust(RFAddResource(resource, kChoiceListType, kListId) == 0, "the list was not added");
    Handle dir = NewData(directory);
    FormsFuzzMust(RFAddResource(dir, kChoiceListDirectoryType, kChoiceListDirectoryId) == 0,
                  "the directory was not added");
    const OSErr err = HListLoadChoiceList(kListId, &list, true);
    if (err != 0) {
      FormsFuzzMust(list.firstItem == nullptr && list.lastItem == nullptr, "a damaged list loaded items");
      FormsFuzzMust(!headed || !straight, "a list that reads did not load");
    } else {
      FormsFuzzMust(headed && straight, "a damaged list loaded");
      FormsFuzzMust(Describe(list.firstItem) == tree, "a list loads otherwise than it reads");
    }
    LookUp(directory, name);
    HListClear(&list);
    Remove(kChoiceListType, kListId);
    Remove(kChoiceListDirectoryType, kChoiceListDirectoryId);
    // The file reuses the space of removed resources once written: without
    // it each input's space stays taken and the file's space pages grow.
    FormsFuzzMust(RFUpdateFile(StructureFileRefNum) == 0, "the structure file could not be written");
  }
  HListDispose(&list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  WriteSeeds();
  FormsFuzzBegin(bytes, size);
  Run(bytes, size);
  FormsFuzzEnd();
  return 0;
}
