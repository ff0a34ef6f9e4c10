/*
 * Turns the 32-byte root record into bytes and back, and keeps it as one resource of an open file.
 * Decoding proves size, magic and checksum before it takes a field, then judges the values
 * themselves. ReadDataRoot and WriteDataRoot work on the resource manager's current file, so both
 * make the target current for the call.
 */
#include "engine/storage/data_root.h"

#include <cstring>

#include "engine/storage/crc32c.h"
#include "engine/storage/page_format.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace storage {

namespace {
constexpr uint32_t kRootMagic = 0x52445A51;  // "QZDR" as bytes
}

void EncodeDataRoot(const DataRoot& root, uint8_t out[kRootResourceSize]) {
  // Clears the gaps at +6 and +26; the first lies under the checksum, so stray bytes there would
  // change it.
  std::memset(out, 0, kRootResourceSize);
  StoreLE32(out, kRootMagic);
  StoreLE16(out + 4, root.version);
  StoreLE32(out + 8, root.pageSize);
  StoreLE32(out + 12, uint32_t(root.headAddress));
  StoreLE64(out + 16, root.identity);
  StoreLE16(out + 24, root.segment);
  StoreLE32(out + 28, Crc32c(out, 28, 0));
}

OSErr DecodeDataRoot(const uint8_t* bytes, int32_t size, DataRoot* root) {
  // The size is tested first: with a short resource the loads would run past its end.
  if (size != kRootResourceSize || LoadLE32(bytes) != kRootMagic) return kErrDamaged;
  if (LoadLE32(bytes + 28) != Crc32c(bytes, 28, 0)) return kErrDamaged;
  root->version = LoadLE16(bytes + 4);
  root->pageSize = LoadLE32(bytes + 8);
  root->headAddress = int32_t(LoadLE32(bytes + 12));
  root->identity = LoadLE64(bytes + 16);
  root->segment = LoadLE16(bytes + 24);
  // The fields are already stored here, so after an error the caller must not use *root.
  if (root->version != kStorageVersion || root->pageSize != uint32_t(kPageSize)) return kErrDamaged;
  // Identity 0 is refused since CheckSegmentFile reads it as no identity expected.
  if (root->identity == 0 || root->segment < 1 || root->segment > 64) return kErrDamaged;
  return 0;
}

OSErr ReadDataRoot(int16_t refNum, DataRoot* root) {
  int16_t previous = RFCurrentFile();
  RFUseFile(refNum);
  uint8_t saveOneFile = RFOneFileSwitch;
  RFOneFileSwitch = 1;
  Handle h = RFReadResourceCopy(kRootResourceType, kRootResourceId, nullptr);
  RFOneFileSwitch = saveOneFile;
  if (previous) RFUseFile(previous);
  if (!h) return kErrDamaged;
  OSErr err = DecodeDataRoot(reinterpret_cast<const uint8_t*>(*h), HandleByteSize(h), root);
  FreeHandle(h);
  return err;
}

OSErr WriteDataRoot(int16_t refNum, const DataRoot& root) {
  uint8_t bytes[kRootResourceSize];
  EncodeDataRoot(root, bytes);
  int16_t previous = RFCurrentFile();
  RFUseFile(refNum);
  Handle h = AllocHandle(kRootResourceSize);
  if (!h) return -108;
  std::memcpy(*h, bytes, kRootResourceSize);
  OSErr err = RFAddResource(h, kRootResourceType, kRootResourceId);
  if (!err) err = RFUpdateFile(refNum);
  if (!err) err = RFDetachResource(h);
  FreeHandle(h);
  if (previous) RFUseFile(previous);
  return err;
}

}  // namespace storage
