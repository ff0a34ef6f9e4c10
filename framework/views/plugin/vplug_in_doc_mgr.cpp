/*
 * Recognises a stored document by its first eight bytes and looks up the table field that can hold
 * an area's document; Bind leaves what it found in the manager's fields, and GetStatus turns that
 * into a status code.
 */
#include "framework/views/plugin/vplug_in_doc_mgr.h"

#include <cstring>

#include "framework/core/host/host_structure.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/endian.h"

bool IsStoredDocument(const void* data, int32_t size, uint32_t signature, uint32_t version) {
  if (!data || size < 8) return false;
  uint32_t head[2];
  // Copied out because data need not be aligned for 32-bit reads.
  std::memcpy(head, data, sizeof head);
  return (head[0] == signature && head[1] <= version) ||
         (ByteSwap32(head[0]) == signature && ByteSwap32(head[1]) <= version);
}

void VPlugInDocMgr::Bind(int16_t table, const VString* name, bool shared) {
  table_ = table;
  storageField_ = 0;
  storageOk_ = 0;
  if (table <= 0 || shared) return;
  const bool pictures = AcceptsPictureField(), blobs = AcceptsBlobField();
  if (!pictures && !blobs) return;

  VStr<255> wanted;
  if (name) wanted.SetString(name);
  wanted.AppendUniChar(u'_');
  VStr<255> fieldName;
  for (int16_t field = CountFields(table, false); field >= 1; --field) {
    GetFieldName(&fieldName, table, field, false);
    if (fieldName.CompareTo(&wanted, 0) == 0) {
      storageField_ = field;
      break;
    }
  }
  if (storageField_ == 0) return;
  const int16_t type = GetFieldType(table, storageField_, false);
  // A field with the right name but another type stays recorded with storageOk_ at 0, which leads
  // GetStatus to 2 to 4 instead of 5 to 7.
  if ((type == kDocPictureFieldType && pictures) || (type == kDocBlobFieldType && blobs)) storageOk_ = 1;
}

int16_t VPlugInDocMgr::GetStatus() {
  const bool pictures = AcceptsPictureField(), blobs = AcceptsBlobField();
  if (!pictures && !blobs) return 0;
  // Which of the two kinds the package takes: both, pictures only, BLOBs only.
  const int16_t accepted = pictures && blobs ? 0 : pictures ? 1 : 2;
  // With only BLOBs accepted, accepted is 2: no field gives 7, a field of another type gives 4.
  if (storageField_ == 0) return int16_t(5 + accepted);
  if (storageOk_) return 1;
  return int16_t(2 + accepted);
}
