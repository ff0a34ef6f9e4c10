#include "framework/core/host/host_values.h"

#include <cstring>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vword.h"
#include "platform/mem/handles.h"

namespace {

VValue* TextFromHandle(Handle text, int32_t length) {
  auto* value = new VUniString();
  if (value && text && length > 0) {
    if (length > HandleByteSize(text)) length = HandleByteSize(text);
    value->SetFromBytes(*text, 0, length, kCharSetMac);
  }
  return value;
}

}  // namespace

VValue* TypedResultToValue(const EntryParamBlock* block) {
  switch (block->long1) {
    case 0:
    case 24: {
      auto* value = new VStr<255>();
      if (value) value->SetMacPString(block->text2);
      return value;
    }
    case 1:
      return new VReal(block->value.real);
    case 2:
      return TextFromHandle(block->data, block->dataSize);
    case 4: {
      auto* value = new VDate();
      if (value) {
        VDateRecord date;
        std::memcpy(&date, block->date, sizeof date);
        value->SetDate(date);
      }
      return value;
    }
    case 6:
      return new VBoolean(uint8_t(block->shortValue != 0));
    case 8:
      return new VWord(block->shortValue);
    case 9:
      return new VLong(int32_t(block->objectValue));
    case 11:
      return new VHour(int32_t(block->objectValue));
    default:
      return nullptr;
  }
}

int16_t ValueKindToHostTag(int32_t kind) {
  switch (kind) {
    case 1: return 6;
    case 2: return 8;
    case 3: return 9;
    case 4: return 25;
    case 5: return 1;
    case 6: return 11;
    case 7: return 4;
    case 8: return 2;
    case 9: return 30;
    case 10: return 10;
    case 13: return 23;
    case 100: return 22;
    case 101: return 15;
    case 102:
    case 105: return 16;
    case 103: return 26;
    case 104: return 14;
    case 106: return 17;
    case 107: return 18;
    case 109: return 19;
    default: return 5;
  }
}

int32_t HostTagToValueKind(int16_t tag) {
  switch (tag) {
    case 0:
    case 2:
    case 24: return 8;
    case 1: return 5;
    case 3:
    case 10: return 10;
    case 4: return 7;
    case 6: return 1;
    case 8: return 2;
    case 9: return 3;
    case 11: return 6;
    case 14: return 104;
    case 15: return 101;
    case 16: return 102;
    case 17: return 106;
    case 18:
    case 21: return 107;
    case 19: return 109;
    case 22: return 100;
    case 30: return 9;
    default: return 0;
  }
}
