/*
 * Answers script queries with fixed values for one Roman script; the byte kind alone can be
 * replaced, by a test routine held in a global.
 */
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

namespace {
ByteKindProc gByteKindProc = nullptr;
}  // namespace

void SetByteKindProcForTests(ByteKindProc proc) { gByteKindProc = proc; }

// The script argument is ignored, and a null text or negative offset never reaches the routine.
int16_t ByteKindInScript(const void* text, int32_t offset, int16_t) {
  return gByteKindProc && text && offset >= 0 ? gByteKindProc(text, offset) : kByteSingle;
}

int16_t SystemTextDirection() { return 0; }
