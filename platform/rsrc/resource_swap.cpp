/*
 * Sends a resource's bytes through up to three converters in turn. A file's own procedure is kept
 * in its ResourceFile, while the by-type procedure and its list are shared by all files and
 * replaced together.
 */
#include "platform/rsrc/resource_swap.h"
#include "platform/base/install_slots.h"

#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/rsrc/resource_chain.h"

namespace {
ResourceTypeSwapProc gTypeProc = nullptr;
std::vector<ResType> gTypeList;

int16_t TypeIndex(ResType type) {
  for (size_t i = 0; i < gTypeList.size(); ++i)
    if (gTypeList[i] == type) return int16_t(i);
  return -1;
}

// The types the layer reads itself.
void SwapOwnType(ResType type, Ptr data, int32_t byteSize) {
  // Swapping two bytes undoes itself, so the direction is not needed: 00 05 becomes 05 00 and
  // back. Data too short to hold the count stay as they are.
  if (type == FourCC("STR#") && byteSize >= 2) Swap16InPlace(data);
}
}  // namespace

void SetResourceSwapProc(int16_t refNum, ResourceSwapProc proc) {
  ResourceFile* f = FindResourceFile(refNum);
  if (!f) {
    SetResourceError(qzerr::kResourceFileNotFound);
    return;
  }
  f->swapProc = proc;
  SetResourceError(0);
}

static InstallSlot resourceTypeSwapSlot("InstallResourceTypeSwap", SlotNeed::kTestSeam);
void InstallResourceTypeSwap(ResourceTypeSwapProc proc, const ResType* typeList) {
  resourceTypeSwapSlot.Fill(proc != nullptr);
  gTypeProc = proc;
  gTypeList.clear();
  if (!proc || !typeList) return;
  // The cap keeps every index within the int16_t that TypeIndex returns.
  for (const ResType* t = typeList; *t != 0 && gTypeList.size() < INT16_MAX; ++t)
    gTypeList.push_back(*t);
}

void SwapResourceData(ResourceSwapProc fileProc, ResType type, int16_t direction, Ptr data,
                      int32_t byteSize) {
  if (!data || byteSize <= 0) return;
  // Just the low byte decides: 0x0101 means handled, while 0x0100 passes the data on to the next
  // converter.
  if (fileProc && (fileProc(direction, type, byteSize, data) & 0xFF) == 1) return;
  int16_t index = gTypeProc ? TypeIndex(type) : -1;
  if (index >= 0) {
    gTypeProc(direction, index, data, byteSize);
    return;
  }
  SwapOwnType(type, data, byteSize);
}
