// The host bridge's variable and field operations by their plug-in names,
// and the watches of linked objects (entry codes 500, 501 and 503).
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/host_field_value.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"

namespace {

// The name's scope when it still carries its prefix (host_language.h).
constexpr int32_t kNameWithPrefix = 10;

}  // namespace

int32_t VHostBridge::ClassifyVariableName(VString* name) { return VariableNameKind(name, kNameWithPrefix); }

bool VHostBridge::GetVariableRecord(const VString* name, int32_t scope, TaggedValue* record) {
  return GetHostVariable(record, name, scope);
}

bool VHostBridge::SetVariableRecord(TaggedValue* record, const VString* name, int32_t scope) {
  return SetHostVariableRecord(record, name, scope, 0);
}

VValue* VHostBridge::GetVariableValue(const VString* name, int32_t scope) { return GetHostVariableValue(name, scope); }

bool VHostBridge::SetVariableValue(const VValue* value, const VString* name, int32_t scope, uint8_t flag) {
  return SetHostVariable(value, name, scope, flag);
}

VValue* VHostBridge::GetFieldValue(int16_t table, int16_t field) { return GetHostFieldValue(table, field, false); }

bool VHostBridge::SetFieldValue(const VValue* value, int16_t table, int16_t field) {
  return ::SetFieldValue(value, table, field, false);
}

int16_t VHostBridge::GetFieldProperties(int16_t table, int16_t field) { return GetFieldType(table, field, false); }

bool VHostBridge::WatchVariable(int32_t areaReference, uint32_t client, int32_t process, const VString* name,
                                int32_t scope) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(intptr_t(areaReference));
  block.long2 = intptr_t(client);
  block.long3 = process;
  PutBlockText(block.text, name, 31);
  block.flag = uint8_t(scope);
  return SendHostCode(EX_LIST_ATTACH, &block) == 0;
}

bool VHostBridge::WatchField(int32_t areaReference, uint32_t client, int32_t process, int16_t table, int16_t field) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(intptr_t(areaReference));
  block.long2 = intptr_t(client);
  block.long3 = process;
  block.first = table;
  block.second = field;
  return SendHostCode(EX_LIST_ATTACH_FIELD, &block) == 0;
}

void VHostBridge::Unwatch(int32_t areaReference, uint32_t client) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(intptr_t(areaReference));
  block.long1 = intptr_t(client);
  // An area that is not watched has nothing to detach.
  (void)SendHostCode(EX_LIST_DETACH, &block);
}
