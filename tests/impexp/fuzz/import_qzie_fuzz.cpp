// Fuzz target: a document of any bytes imported as QZIE (the reader its document type names).
#include <cstddef>
#include <cstdint>

#include "import_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  ImportFuzzInput(ImportFuzzRoute::kQzie, bytes, size);
  return 0;
}
