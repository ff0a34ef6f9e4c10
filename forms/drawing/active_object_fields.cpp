/*
 * Reads and writes the fields of an active object's record that plug-in areas depend on, and
 * builds such a record for a package window. Each accessor checks the handle first, so a wrong
 * object yields 0, an empty name or null, and a write to it is dropped. State lives in the record
 * itself; names are copied out as length-prefixed strings into the caller's buffer.
 */
#include "forms/drawing/active_object_fields.h"

#include <cstddef>
#include <cstring>

#include "platform/mem/handles.h"

// The size test comes before the kind is read, so a shorter record of another kind is rejected
// without being read as a VariableObject.
bool IsActiveObject(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
         ObjectHead(object)->kind == kObjVariable;
}

uint8_t PluginAreaKind(Handle object) {
  if (!IsActiveObject(object)) return 0;
  const uint8_t type = ActiveData(object)->displayType;
  return type == kActiveChartArea || type == kActivePluginArea ? type : 0;
}

void PluginAreaName(Handle object, StringPtr name) {
  name[0] = 0;
  if (!IsActiveObject(object)) return;
  const uint8_t* own = ActiveData(object)->variableName;
  // Caps the copy at 31 characters, so a 32-byte buffer is enough; a stored length of 40 gives 31.
  const uint8_t length = own[0] > 31 ? 31 : own[0];
  std::memcpy(name + 1, own + 1, length);
  name[0] = length;
}

void PluginAreaCommand(Handle object, StringPtr name, int16_t* compactIndex) {
  name[0] = 0;
  if (compactIndex) *compactIndex = 0;
  if (!IsActiveObject(object)) return;
  // The format is the record's last bytes: never read past the handle.
  const int32_t room = HandleByteSize(object) - int32_t(offsetof(VariableObject, displayFormat)) - 1;
  const uint8_t* format = ActiveData(object)->displayFormat;
  // With 4 bytes left after the length byte and a stored length of 10, 4 are copied.
  const uint8_t length = uint8_t(room < format[0] ? (room < 0 ? 0 : room) : format[0]);
  std::memcpy(name + 1, format + 1, length);
  name[0] = length;
  // Set even when the name is an ordinary one; it is meaningful only if the name starts with 254.
  if (compactIndex) *compactIndex = ActiveData(object)->typeWord;
}

int32_t PluginAreaPrivateData(Handle object) { return IsActiveObject(object) ? ActiveData(object)->kept9 : 0; }

void SetPluginAreaPrivateData(Handle object, int32_t data) {
  if (IsActiveObject(object)) ActiveData(object)->kept9 = data;
}

uint8_t PluginAreaStateByte(Handle object, int16_t which) {
  if (!IsActiveObject(object)) return 0;
  // Any `which` other than 0 selects the second byte.
  return which == 0 ? ActiveData(object)->typeByte1 : ActiveData(object)->typeByte2;
}

void SetPluginAreaStateByte(Handle object, int16_t which, uint8_t value) {
  if (!IsActiveObject(object)) return;
  (which == 0 ? ActiveData(object)->typeByte1 : ActiveData(object)->typeByte2) = value;
}

Handle PluginAreaValue(Handle object) {
  // Tests the type, not just the kind, because scrollable areas keep something else in groupLink.
  return PluginAreaKind(object) != 0 ? HandleFromBits(ActiveData(object)->groupLink) : nullptr;
}

void SetPluginAreaValue(Handle object, Handle value) {
  if (PluginAreaKind(object) != 0) ActiveData(object)->groupLink = BitsFromHandle(value);
}

Handle NewPackageWindowArea(ConstStringPtr areaName, int16_t command) {
  // A one-character string, 254, which PluginAreaCommand later returns with `command` as the
  // index.
  static const uint8_t kCompactFormat[2] = {1, 254};
  Handle area = NewVariableObject(kCompactFormat);
  if (!area) return nullptr;
  VariableObject* data = ActiveData(area);
  data->displayType = kActivePluginArea;
  data->typeWord = command;
  const uint8_t length = areaName[0] > 31 ? 31 : areaName[0];
  std::memcpy(data->variableName + 1, areaName + 1, length);
  data->variableName[0] = length;
  return area;
}
