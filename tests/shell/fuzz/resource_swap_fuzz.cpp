// Fuzz target: the shell's resource conversion by type over any bytes. The
// first byte chooses the type ('SYNT' or one of the shell's template types,
// or one outside its table) and the direction; the rest is the resource,
// in a block of exactly its size, so that a touch past it is caught. The
// conversion there and back gives the bytes again unless it ran past the
// data; a type outside the table is left as it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/resources/swap_templates.h"
#include "shell/ui/toolbox_wrappers.h"
#include "shell_fuzz_world.h"

namespace {
constexpr ResType kTypes[] = {FourCC("SYNT"), FourCC("QBNX"), FourCC("CUST"), FourCC("Item"),
                              FourCC("FOCU"), FourCC("MEN4"), FourCC("CLAC"), FourCC("TEXT")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  ShellFuzzBegin(bytes, size);
  const ResType type = kTypes[(bytes[0] >> 1) % (sizeof kTypes / sizeof kTypes[0])];
  const int16_t direction = int16_t(bytes[0] & 1);
  const int32_t length = int32_t(size - 1);
  std::unique_ptr<uint8_t[]> data(new uint8_t[size_t(length > 0 ? length : 1)]);
  Ptr block = reinterpret_cast<Ptr>(data.get());
  if (length > 0) std::memcpy(block, bytes + 1, size_t(length));
  SwapResourceByTemplateType(direction, type, block, length);
  const bool over = SwapOverflow != 0;
  if (ResourceTypeTemplate(type) == 0 && type != FourCC("SYNT"))
    ShellFuzzMust(length == 0 || std::memcmp(block, bytes + 1, size_t(length)) == 0, "a type outside the table changed");
  SwapResourceByTemplateType(int16_t(1 - direction), type, block, length);
  if (!over && SwapOverflow == 0 && type != FourCC("CUST"))
    ShellFuzzMust(length == 0 || std::memcmp(block, bytes + 1, size_t(length)) == 0, "there and back gave other bytes");
  ShellFuzzEnd();
  return 0;
}
