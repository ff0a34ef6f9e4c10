#include "platform/text/script_system.h"

int32_t ScriptSystemVariable(int16_t selector) {
  switch (selector) {
    case kScriptEnabledCount:
      return 1;
    case kScriptDefaultFlag:
      return 1;
    default:
      return 0;  // Roman is script 0, for the system and the keyboard alike
  }
}

int16_t ByteKindInScript(const void*, int32_t, int16_t) { return kByteSingle; }

int16_t SystemTextDirection() { return 0; }
