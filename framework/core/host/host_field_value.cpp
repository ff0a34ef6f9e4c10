#include "framework/core/host/host_field_value.h"

#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vvalue.h"
#include "platform/mem/handles.h"

namespace {

// The host's field types.
constexpr int16_t kFieldAlpha = 0;

void PutPicture(EntryParamBlock* b, const VValue* value) {
  if (value->GetValueKind() != kValueKindPicture) return;
  Handle h = PictureToHostPicture(const_cast<VPicture*>(static_cast<const VPicture*>(value)));
  b->data = h;
  b->dataSize = h ? HandleByteSize(h) : 0;
}

// Fills the block for the field type; false when the type has no form.
bool PutValue(EntryParamBlock* b, int16_t type, const VValue* value) {
  switch (type) {
    case kFieldAlpha:
    case EX_RECORD_SAVE: {
      VMacString text;
      text.Assign(value);
      if (type == kFieldAlpha) {
        PutBlockText(b->text2, &text, 80);
        return true;
      }
      // The handle holds the characters and a terminator.
      Handle h = text.NewHandleWithText(kCharSetMac, true);
      b->data = h;
      b->dataSize = h ? HandleByteSize(h) - 1 : 0;
      return true;
    }
    case EX_RECORD_CREATE: b->value.real = value->GetReal(); return true;
    case EX_RECORD_NEXT: PutPicture(b, value); return true;
    case EX_RECORD_PREVIOUS: {
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      std::memcpy(b->date, &date, sizeof(b->date));
      return true;
    }
    case EX_SELECTION_SIZE: b->shortValue = value->GetBoolean() ? 1 : 0; return true;
    case EX_RECORD_FIRST: b->shortValue = value->GetWord(); return true;
    case EX_TABLE_COUNT: b->objectValue = value->GetLong(); return true;
    case EX_TABLE_PROPERTIES: b->objectValue = value->GetTime(); return true;
    default: return false;
  }
}

}  // namespace

bool SetFieldValue(const VValue* value, int16_t table, int16_t field, bool view) {
  if (!value) return false;
  int16_t type = GetFieldType(table, field, view);
  if (type != EX_RECORD_NEXT && !value->IsSingle()) return false;
  EntryParamBlock b;
  ClearEntryBlock(&b);
  if (!PutValue(&b, type, value)) return false;
  b.first = table;
  b.second = field;
  b.long4 = view ? kUserStructureView : 0;
  bool stored = SendHostCode(EX_FIELD_SET, &b) == 0;
  // The host keeps the data only when it stored it.
  if (!stored && b.data) FreeHandle(b.data);
  return stored;
}
