// Fuzz target: a document of any bytes imported as SYLK, as IMPORT SYLK does.
#include <cstddef>
#include <cstdint>

#include "import_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  ImportFuzzInput(ImportFuzzRoute::kSylk, bytes, size);
  return 0;
}
