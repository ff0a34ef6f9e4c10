// Arrays sorted together (entry codes 518 and 553). The block's list items
// (count at +400, 50 bytes each from +402) describe the arrays:
//   item +2 -1: item +8 holds a handle of the package that receives an index
//      array, the numbers 0 to n (n the element count of the first array
//      listed) sorted along with the others, as 32-bit numbers in machine
//      order; it must follow an array (else 52);
//   otherwise item +8 names an array variable (a length-prefixed name of at
//      most 31 characters) that must hold an array (13 to 22, else 52);
//   item +6 not 0: the item is also a sort key, in item order, descending
//      when it is 5.
// Every item is resolved before anything moves, so a refusal sorts nothing.
// Code 553 looks the names up in the dialog's variables (+272). Errors: 52,
// -50 a name longer than 31 characters or a null index handle, -1 a dead
// dialog, the language's sort errors (74 counts differ, 78 no key), -108.
#include <cstring>
#include <memory>
#include <vector>

#include "forms/forms.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/structure_list_entries.h"

namespace {

constexpr int16_t kSortNotAnArray = 52;
constexpr int16_t kSortBadParameter = -50;
constexpr int16_t kSortIndexItem = -1;
constexpr uint8_t kSortDescending = 5;
constexpr uint8_t kFirstArrayTag = 13, kLastArrayTag = 22;
constexpr uint8_t kNameLimit = 31;

struct SortItem {
  int16_t array;      // index into the resolved arrays
  Handle indexOut;    // the package's handle for an index item
};

int16_t SortItemShort(const uint8_t* item, int32_t at) {
  int16_t v;
  std::memcpy(&v, item + at, 2);
  return v;
}

int16_t SortTogether(EntryParamBlock* block) {
  const int16_t count = block->itemCount;
  if (count <= 0) return 0;
  std::vector<std::unique_ptr<TaggedValue>> values;  // one per distinct array
  std::vector<std::vector<uint8_t>> names;            // the names, for repeats
  std::vector<TaggedValue*> arrays;
  std::vector<ArraySortCriterion> keys;
  std::vector<SortItem> items;
  int16_t error = 0;
  for (int16_t i = 0; i < count && !error; ++i) {
    const uint8_t* item = block->items[0] + size_t(i) * kEntryListItemSize;
    int16_t slot = -1;
    if (SortItemShort(item, 2) == kSortIndexItem) {
      Handle out = nullptr;
      std::memcpy(&out, item + 8, sizeof out);
      if (arrays.empty()) error = kSortNotAnArray;
      else if (!out) error = kSortBadParameter;
      if (error) break;
      auto index = std::make_unique<TaggedValue>();
      if (!NewArrayValue(index.get(), kTagLongintArray, 0)) {
        error = -108;
        break;
      }
      const int32_t n = ValueArraySize(arrays[0]);
      for (int32_t k = 1; k <= n && !error; ++k) error = ValueArrayAppendNumber(index.get(), double(k));
      slot = int16_t(values.size());
      names.emplace_back();
      values.push_back(std::move(index));
      items.push_back({slot, out});
    } else {
      const uint8_t* name = item + 8;
      if (name[0] > kNameLimit) {
        error = kSortBadParameter;
        break;
      }
      std::vector<uint8_t> key(name, name + name[0] + 1);
      for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == key) slot = int16_t(k);
      if (slot < 0) {
        auto value = std::make_unique<TaggedValue>();
        GetVariable(name, value.get());
        if (value->tag < kFirstArrayTag || value->tag > kLastArrayTag) {
          error = kSortNotAnArray;
          break;
        }
        slot = int16_t(values.size());
        names.push_back(std::move(key));
        values.push_back(std::move(value));
      }
      items.push_back({slot, nullptr});
    }
    arrays.push_back(values[size_t(slot)].get());
    if (item[6] != 0) keys.push_back({int16_t(arrays.size() - 1), item[6] != kSortDescending});
  }
  if (!error)
    error = SortArrays(arrays.data(), int16_t(arrays.size()), keys.data(), int16_t(keys.size()));
  // The index arrays go to the packages' handles; the variables' arrays were
  // sorted in their own storage. Index values are ours and are released.
  for (const SortItem& it : items) {
    if (!it.indexOut) continue;
    TaggedValue* index = values[size_t(it.array)].get();
    if (!error) {
      const int32_t n = ValueArraySize(index);
      const int32_t size = (n + 1) * 4;
      ResizeHandle(it.indexOut, size);
      if (HandleByteSize(it.indexOut) != size) {
        error = -108;
      } else {
        for (int32_t k = 0; k <= n; ++k) {
          const auto number = int32_t(ValueArrayGetNumber(index, k));
          std::memcpy(*it.indexOut + 4 * k, &number, 4);
        }
      }
    }
    ClearValue(index);
  }
  return error;
}

}  // namespace

bool ArraySortEntry(int16_t code, EntryParamBlock* block) {
  if (code == EX_ARRAYS_SORT) {
    block->error = SortTogether(block);
    return true;
  }
  if (code != EX_DIALOG_ARRAYS_SORT) return false;
  auto* dialog = reinterpret_cast<DialogRecord*>(block->long1);
  if (!DialogRecordIsLive(dialog)) {
    block->error = kHostCodeNotServed;
    return true;
  }
  DialogScope scope(dialog);
  block->error = SortTogether(block);
  return true;
}
