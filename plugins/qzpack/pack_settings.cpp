#include "plugins/qzpack/pack_settings.h"

#include <cstring>
#include <map>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

namespace {

constexpr int16_t kRunHere = 28527;
constexpr int32_t kNameRoom = 31;

// The handles whose data went to the host as a filter's output, by data
// address, until the host hands the data back.
std::map<const uint8_t*, Handle>& LentOutputs() {
  static std::map<const uint8_t*, Handle> lent;
  return lent;
}

void CopyName(uint8_t* into, ConstStringPtr name) {
  std::memset(into, 0, 32);
  if (!name) return;
  const uint8_t n = name[0] > kNameRoom ? uint8_t(kNameRoom) : name[0];
  into[0] = n;
  std::memcpy(into + 1, name + 1, n);
}

// The method named `name` with a BLOB of the data as $1; its BLOB result,
// locked, or null.
Handle RunFilterMethod(const uint8_t* name, Handle data, int32_t length) {
  EntryParamBlock find;
  ClearBlock(&find);
  std::memcpy(find.text, name, size_t(name[0]) + 1);
  if (CallHost(EX_METHOD_FIND, &find) != 0 || find.long1 < 1) {
    FreeHandle(data);
    return nullptr;
  }
  Handle list = AllocZeroedHandle(2 * kTaggedValueSize);
  if (!list) {
    FreeHandle(data);
    return nullptr;
  }
  auto* slots = reinterpret_cast<TaggedValue*>(*list);
  slots[0].tag = kTagBlob;
  slots[1].tag = kTagBlob;
  SetValueDataSize(&slots[1], uint32_t(length));
  SetValueDataHandle(&slots[1], data);
  EntryParamBlock run;
  ClearBlock(&run);
  run.long1 = find.long1;
  run.handle = list;
  run.long2 = 1;
  run.long3 = kRunHere;
  // A method that does not run leaves its result slot empty: no output.
  (void)CallHost(EX_METHOD_EXECUTE, &run);
  slots = reinterpret_cast<TaggedValue*>(*list);
  // The method takes its argument's handle; what is still in the slot is ours.
  if (slots[1].tag == kTagBlob && ValueDataHandle(&slots[1])) FreeHandle(ValueDataHandle(&slots[1]));
  Handle result = slots[0].tag == kTagBlob ? ValueDataHandle(&slots[0]) : nullptr;
  if (slots[0].tag != kTagBlob && slots[0].tag != 0) {
    // Not a BLOB: nothing is used; a handle it may hold is released below.
    Handle other = ValueDataHandle(&slots[0]);
    if (other && (slots[0].tag == kTagPicture)) FreeHandle(other);
  }
  FreeHandle(list);
  if (result) LockHandle(result);
  return result;
}

void Filter(const uint8_t* name, const uint8_t* data, int32_t length, uint8_t** out, int32_t* outLength) {
  *out = nullptr;
  *outLength = 0;
  if (name[0] == 0 || length < 0) return;
  Handle copy = AllocHandle(length);
  if (!copy) return;
  if (length) std::memcpy(*copy, data, size_t(length));
  Handle result = RunFilterMethod(name, copy, length);
  if (!result) return;
  *out = reinterpret_cast<uint8_t*>(*result);
  *outLength = HandleByteSize(result);
  if (*out == nullptr) {
    // An empty handle has no data to lend: the output is empty.
    FreeHandle(result);
    return;
  }
  LentOutputs()[*out] = result;
}

}  // namespace

int32_t ToolBarShown() {
  EntryParamBlock block;
  ClearBlock(&block);
  if (CallHost(EX_SERVER_WINDOW_INFO, &block) != 0) return 0;
  return int32_t(block.long1);
}

int16_t TableAttributes(int16_t table, int16_t* first, int16_t* second) {
  EntryParamBlock block;
  ClearBlock(&block);
  block.first = table;
  const int16_t err = CallHost(EX_TABLE_PROPERTIES, &block);
  if (err == 0) {
    *first = int16_t(block.long1);
    *second = int16_t(block.long2);
  }
  return err;
}

int16_t FieldRelation(int16_t table, int16_t field, int16_t* relatedTable, int16_t* relatedField,
                      int32_t* value, Str255 name) {
  EntryParamBlock block;
  ClearBlock(&block);
  block.first = table;
  block.second = field;
  const int16_t err = CallHost(EX_FIELD_RELATION, &block);
  if (err == 0) {
    *relatedTable = int16_t(block.long1);
    *relatedField = int16_t(block.long2);
    *value = int32_t(block.long4);
    std::memcpy(name, block.text, size_t(block.text[0]) + 1);
  }
  return err;
}

int32_t GetTipsEnabled() {
  EntryParamBlock block;
  ClearBlock(&block);
  if (CallHost(EX_HOST_SWITCH_GET, &block) != 0) return 0;
  return int32_t(block.long1);
}

void SetTipsEnabled(int32_t value) {
  EntryParamBlock block;
  ClearBlock(&block);
  block.long1 = value;
  // The command has no result to carry a refusal; the switch stays as it was.
  (void)CallHost(EX_HOST_SWITCH_SET, &block);
}

void GetPreferenceWord(int16_t index, int16_t* value) {
  EntryParamBlock block;
  ClearBlock(&block);
  block.first = index;
  *value = CallHost(EX_PREFERENCE_GET, &block) == 0 ? block.second : 0;
}

void SetPreferenceWord(int16_t index, int16_t value) {
  EntryParamBlock block;
  ClearBlock(&block);
  block.first = index;
  block.second = value;
  // The command has no result to carry a refusal; the preference stays as it was.
  (void)CallHost(EX_PREFERENCE_SET, &block);
}

void SetWebFilters(ConstStringPtr requestMethod, ConstStringPtr replyMethod, int16_t option) {
  PackGlobals& g = Globals();
  CopyName(g.requestFilter, requestMethod);
  CopyName(g.replyFilter, replyMethod);
  EntryParamBlock block;
  ClearBlock(&block);
  block.long1 = g.requestFilter[0] ? reinterpret_cast<intptr_t>(&RequestFilter) : 0;
  block.long2 = g.replyFilter[0] ? reinterpret_cast<intptr_t>(&ReplyFilter) : 0;
  block.long3 = g.requestFilter[0] || g.replyFilter[0] ? reinterpret_cast<intptr_t>(&ReleaseFilterOutput) : 0;
  block.long4 = option;
  if (CallHost(EX_HOST_PARAMS_SET4, &block) != 0) {
    // Not installed: keep no filter names that would never be called.
    g.requestFilter[0] = 0;
    g.replyFilter[0] = 0;
  }
}

void RequestFilter(const uint8_t* data, int32_t length, uint8_t** out, int32_t* outLength) {
  Filter(Globals().requestFilter, data, length, out, outLength);
}

void ReplyFilter(const uint8_t* data, int32_t length, uint8_t** out, int32_t* outLength) {
  Filter(Globals().replyFilter, data, length, out, outLength);
}

void ReleaseFilterOutput(uint8_t* data, int32_t length) {
  (void)length;
  if (!data) return;
  auto& lent = LentOutputs();
  auto found = lent.find(data);
  if (found == lent.end()) return;
  FreeHandle(found->second);
  lent.erase(found);
}

}  // namespace qzpack
