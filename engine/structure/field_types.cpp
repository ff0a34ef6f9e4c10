/*
 * Each function tests the code with its own switch or comparison, so a new type must be added to
 * each one that should know it; a code left out reads as unknown, as not a handle, as 0 bytes or
 * as -1.
 */
#include "engine/structure/field_types.h"

bool IsKnownFieldType(uint8_t type) {
  switch (type) {
    case kFieldAlpha: case kFieldReal: case kFieldText: case kFieldPicture:
    case kFieldDate: case kFieldBoolean: case kFieldSubtable: case kFieldInteger:
    case kFieldLongint: case kFieldHandle10: case kFieldTime: case kFieldInteger64:
    case kFieldBlob:
      return true;
    default:
      return false;
  }
}

bool IsHandleFieldType(uint8_t type) {
  return type == kFieldText || type == kFieldPicture || type == kFieldBlob || type == kFieldHandle10;
}

int16_t FieldDataSize(uint8_t type) {
  switch (type) {
    case kFieldAlpha: case kFieldBoolean: case kFieldInteger: return 2;
    case kFieldReal: return 10;
    case kFieldDate: return 6;
    case kFieldLongint: case kFieldTime: return 4;
    case kFieldInteger64: case kFieldSubtable: return 8;
    default: return 0;
  }
}

// Parts from FieldDataSize on two known types: alpha takes 2 bytes and a subtable 8 in the record
// buffer, yet both give -1 here.
int16_t StoredFixedSize(uint8_t type) {
  switch (type) {
    case kFieldBoolean: case kFieldInteger: return 2;
    case kFieldReal: return 10;
    case kFieldDate: return 6;
    case kFieldLongint: case kFieldTime: return 4;
    case kFieldInteger64: return 8;
    default: return -1;
  }
}
