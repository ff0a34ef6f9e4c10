// Entry code 441: the block compressors for plug-ins. +8 0 expands, else
// compresses; the low byte of +266 is the method (1 LZRW3-A, any other
// -lh5-); +272 and +276 the plain data and its size, +280 and +284 the packed
// data and its size; +304 the result, 0 when nothing was done. +270 is left
// at 0 whatever the outcome.
//
// What the caller's buffers must hold, since the call carries no capacity:
// compressing, the packed buffer +280 holds the plain size + 32 bytes
// (LZRW3-A) or the plain size (-lh5-, which answers 0 rather than pass it);
// expanding, the plain buffer +272 holds the plain size +276, which bounds
// every write. Damaged packed data answers 0.
#include "commands/commands.h"
#include "plugins/host/callback/entry_families.h"

namespace {

int32_t RunBlockCompression(const EntryParamBlock* block) {
  const auto method = uint8_t(reinterpret_cast<uintptr_t>(block->handle));
  auto* plain = reinterpret_cast<uint8_t*>(block->long1);
  const auto plainSize = int32_t(block->long2);
  auto* packed = reinterpret_cast<uint8_t*>(block->long3);
  const auto packedSize = int32_t(block->long4);
  if (!plain || !packed || plainSize < 0 || packedSize < 0) return 0;
  int32_t result;
  if (block->flag != 0) {
    if (method == 1) {
      result = Lzrw3aCompressBlock(plain, packed, plainSize);
      // The copy-flag form: the data did not shrink, the plug-in keeps it plain.
      if (result > 0 && packed[0] == 1) result = 0;
    } else {
      result = LzhCompressBlock(plain, packed, plainSize, plainSize);
    }
  } else if (method == 1) {
    result = Lzrw3aExpandBlock(packed, plain, packedSize, plainSize);
  } else {
    result = LzhExpandBlock(packed, plain, plainSize, packedSize);
  }
  return result > 0 ? result : 0;
}

}  // namespace

bool CompressEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_COMPRESSION) return false;
  block->objectValue = RunBlockCompression(block);
  return true;
}
