// What the edit commands and the picture fields ask of the object that has
// the focus or was clicked.
#pragma once

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "platform/mem/handles.h"

// A field object (kind 1) whose record holds every fixed field.
inline bool IsEditingField(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FieldObject)) &&
         ObjectHead(object)->kind == kObjField;
}
