// Fuzz target: a settings BLOB of any bytes given to IMPORT WITH SETTINGS
// with a small text document.
#include <cstddef>
#include <cstdint>

#include "import_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  ImportFuzzInput(ImportFuzzRoute::kSettings, bytes, size);
  return 0;
}
